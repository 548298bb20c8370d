#include "platform/loaded_library.h"

#if !defined(__EMSCRIPTEN__) && !defined(_WIN32)
#include <dlfcn.h>
#endif

#include <map>
#include <mutex>

namespace kit {
namespace {

std::mutex standInsLock;
std::map<std::string, std::string>& StandIns() {
  static std::map<std::string, std::string> standIns;
  return standIns;
}

std::string LibraryToOpen(const char* soname) {
  std::lock_guard<std::mutex> hold(standInsLock);
  auto it = StandIns().find(soname);
  return it == StandIns().end() ? std::string(soname) : it->second;
}

}  // namespace

void SetLibraryStandIn(const std::string& soname, const std::string& standIn) {
  std::lock_guard<std::mutex> hold(standInsLock);
  if (standIn.empty())
    StandIns().erase(soname);
  else
    StandIns()[soname] = standIn;
}

#if defined(__EMSCRIPTEN__) || defined(_WIN32)
// The browser and Windows builds link every library they use.
bool LoadLibraryFunctions(const char* soname, const LibraryFunction*, size_t, std::string* why) {
  *why = LibraryToOpen(soname) + ": not loaded in the browser";
  return false;
}
#else
bool LoadLibraryFunctions(const char* soname, const LibraryFunction* functions, size_t count, std::string* why) {
  for (size_t i = 0; i < count; ++i) *functions[i].slot = nullptr;
  const std::string name = LibraryToOpen(soname);
  // Lazy binding, as the program loader does: the sound library alone
  // brings some twenty libraries, and binding all of their functions up
  // front cost about 2 ms more.
  void* handle = dlopen(name.c_str(), RTLD_LAZY | RTLD_LOCAL);
  if (!handle) {
    const char* error = dlerror();
    *why = error ? error : name + ": cannot be opened";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    void* address = dlsym(handle, functions[i].name);
    if (!address) {
      *why = name + " has no " + functions[i].name;
      for (size_t j = 0; j < i; ++j) *functions[j].slot = nullptr;
      dlclose(handle);
      return false;
    }
    *functions[i].slot = address;
  }
  return true;
}
#endif

}  // namespace kit
