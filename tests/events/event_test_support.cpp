#include "event_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/device/headless.h"
#include "platform/kit.h"
#include "ui/input.h"

namespace fs = std::filesystem;

void EventKitTest::SetUp() {
  char tmpl[] = "/tmp/orbelle_events_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  previousDir_ = fs::current_path().string();
  // SAVE.SYS lands in the working directory.
  fs::current_path(root_);
  headless::Reset();
  headless::Select(true);
  headless::SetDataRoot(root_.c_str());
  ASSERT_EQ(KitInit(), 0);
  ResetInput();
}

void EventKitTest::TearDown() {
  KitEnd();
  headless::Reset();
  fs::current_path(previousDir_);
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void EventKitTest::WriteDataFile(const std::string& path, const std::string& bytes) {
  std::string native = path;
  for (char& c : native) {
    if (c == '\\') c = '/';
  }
  const fs::path full = fs::path(root_) / native;
  fs::create_directories(full.parent_path());
  std::ofstream out(full, std::ios::binary);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void EventKitTest::WriteEventText(int n, const std::string& bytes) {
  WriteDataFile("TOLE\\PINPON\\event_" + std::to_string(n) + ".txt", bytes);
}

std::string EventKitTest::Loaded(const ScriptText& script) {
  return std::string(reinterpret_cast<const char*>(script.text),
                     static_cast<size_t>(script.length));
}

std::vector<std::string> EventKitTest::MissingPaths() {
  std::vector<std::string> paths;
  for (const headless::TraceEntry& e : headless::Trace()) {
    if (e.kind == headless::TraceKind::Missing) paths.push_back(e.path);
  }
  return paths;
}

void PrepareScript(ScriptText& script, const std::string& bytes) {
  std::memset(script.text, 0, sizeof script.text);
  std::memcpy(script.text, bytes.data(), bytes.size());
  script.length = static_cast<int32_t>(bytes.size());
  script.pos = 0;
  script.state = ScriptRun;
}
