/*
 * Runs a shell command through popen and reads its stdout to the end. It maps pclose's status to
 * the exit code, to 128 plus the terminating signal, or otherwise to -1; -1 is also returned when
 * popen fails.
 */
#include "support/run_command.h"

#include <sys/wait.h>

#include <cstdio>

namespace kittest {

CommandResult RunCommand(const std::string& command) {
  CommandResult r;
  FILE* p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) r.out.append(buffer, n);
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
  return r;
}

}  // namespace kittest
