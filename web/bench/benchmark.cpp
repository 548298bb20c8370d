// The browser's stand-in for Google Benchmark's runner (see benchmark/benchmark.h).
#include "benchmark/benchmark.h"

#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>

namespace benchmark::internal {
namespace {

// Function-local static, so the list exists before any BENCHMARK initializer calls Register,
// whatever order the static initializers run in.
std::vector<std::unique_ptr<Benchmark>>& All() {
  static std::vector<std::unique_ptr<Benchmark>> all;
  return all;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    // Bytes below 0x20 are dropped rather than escaped: a"b with a newline inside becomes "a\"b".
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out + "\"";
}

}  // namespace

Benchmark* Register(const char* name, void (*fn)(State&)) {
  auto b = std::make_unique<Benchmark>();
  b->name = name;
  b->run = fn;
  All().push_back(std::move(b));
  // The returned pointer stays valid because the vector holds unique_ptrs, so reallocation moves
  // only the pointers.
  return All().back().get();
}

int Main(int argc, char** argv) {
  std::regex filter(".*");
  for (int i = 1; i < argc; ++i) {
    const char* prefix = "--benchmark_filter=";
    // Each matching argument replaces the filter, so the last --benchmark_filter given is the one
    // used.
    if (std::strncmp(argv[i], prefix, std::strlen(prefix)) == 0) filter = std::regex(argv[i] + std::strlen(prefix));
  }
  std::string out = "{\"benchmarks\": [";
  bool first = true;
  for (const auto& b : All()) {
    // The library names a benchmark with a fixed iteration count NAME/iterations:N.
    const std::string name = b->name + "/iterations:" + std::to_string(b->iterations) + "/manual_time";
    // regex_search matches anywhere in the name, so a filter of Scene picks every name containing
    // it.
    if (!std::regex_search(name, filter)) continue;
    State state(b->iterations);
    b->run(state);
    out += first ? "\n" : ",\n";
    first = false;
    out += "  {\"name\": " + Quoted(name) + ", \"iterations\": " + std::to_string(state.iterations_);
    // Milliseconds per iteration: 2 seconds of manual time over 4 iterations gives 2 * 1e3 / 4 =
    // 500.
    out += ", \"real_time\": " + std::to_string(state.manualSeconds_ * 1e3 / double(state.iterations_));
    out += ", \"time_unit\": \"ms\"";
    if (state.error_) out += ", \"error_occurred\": true, \"error_message\": " + Quoted(state.errorMessage_);
    if (!state.label_.empty()) out += ", \"label\": " + Quoted(state.label_);
    // Counters come out in key order, as std::map iterates them.
    for (const auto& [key, value] : state.counters) out += ", " + Quoted(key) + ": " + std::to_string(value);
    out += "}";
  }
  out += "\n]}\n";
  std::fputs(out.c_str(), stdout);
  std::fflush(stdout);
  return 0;
}

}  // namespace benchmark::internal

// The browser runs no other programs: the start-up benchmark, which starts
// one, is skipped before it would wait for it.
extern "C" pid_t wait4(pid_t, int*, int, struct rusage*) {
  // Reports that there is no child to wait for.
  errno = ECHILD;
  return -1;
}
