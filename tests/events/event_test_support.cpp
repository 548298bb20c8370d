/*
 * Sets up the event-test fixture. SetUp enters a scratch folder, resets the headless layer and
 * starts the kit with that folder as its data root. TearDown ends the kit and leaves the folder.
 * The helpers write data files there, collect the paths the load trace marks missing, and fill
 * scripts directly without loading a file.
 */
#include "event_test_support.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/kit_probe.h"
#include "platform/kit.h"
#include "ui/input.h"

namespace fs = std::filesystem;

void EventKitTest::SetUp() {
  // SAVE.SYS lands in the working directory.
  ASSERT_TRUE(scratch_.Enter());
  root_ = scratch_.path();
  // The headless state, the device choice and the data root are all set before KitInit, so the kit
  // starts over a cleared headless layer and the scratch folder.
  headless::Reset();
  kit::UseHeadlessDevice(true);
  kit::SetDataRoot(root_.c_str());
  ASSERT_EQ(KitInit(), 0);
  ResetInput();
}

void EventKitTest::TearDown() {
  // Undoes SetUp in reverse: the kit ends before the headless trace is cleared and before the
  // working directory is left.
  KitEnd();
  headless::Reset();
  scratch_.Leave();
}

void EventKitTest::WriteDataFile(const std::string& path, const std::string& bytes) {
  kittest::WriteDataFile(root_, path, bytes);
}

void EventKitTest::WriteEventText(int n, const std::string& bytes) {
  // Event 7 becomes TOLE\PINPON\event_7.txt, the same path form the loader tests hand to
  // LoadScript.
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
  // Zeroing first leaves every byte after the copy at 0, and pos 0 with ScriptRun lets the next
  // player frame start typing at once.
  std::memset(script.text, 0, sizeof script.text);
  std::memcpy(script.text, bytes.data(), bytes.size());
  script.length = static_cast<int32_t>(bytes.size());
  script.pos = 0;
  script.state = ScriptRun;
}
