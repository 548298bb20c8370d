// Runs a shell command line and reads what it writes (a test of a program
// as a player or a script starts it). Add " 2>&1" to the line for stderr.
#pragma once

#include <string>

namespace kittest {

struct CommandResult {
  int status = -1;  // exit status, 128 + the signal that ended it, -1 when it could not start
  std::string out;  // stdout, whole
};

CommandResult RunCommand(const std::string& command);

}  // namespace kittest
