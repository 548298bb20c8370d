// Shared set-up of the event tests: a headless kit over a temporary data
// folder that the test fills with the files it needs.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "events/event_text.h"
#include "support/kit_fixture.h"

class EventKitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Writes `bytes` to the data path (backslashes allowed) below the data folder.
  void WriteDataFile(const std::string& path, const std::string& bytes);
  // "TOLE\PINPON\event_<n>.txt" holding `bytes`.
  void WriteEventText(int n, const std::string& bytes);
  // The loaded bytes of a script, as a string.
  static std::string Loaded(const ScriptText& script);
  // The data paths that failed to load since the last ClearTrace, in order.
  static std::vector<std::string> MissingPaths();

  kittest::ScratchDir scratch_;
  std::string root_;  // scratch_.path()
};

// Puts `bytes` into a script that is ready to run (as if just loaded).
void PrepareScript(ScriptText& script, const std::string& bytes);
