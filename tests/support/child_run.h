// Runs a piece of a test in a child process, under bounds: a freeze ends in
// SIGALRM instead of hanging the test run, and the child's peak memory and
// time are reported. Optionally with a player's rights (a test run as root
// drops to nobody, so that file permissions count) and a file-size limit.
#pragma once

#include <sys/resource.h>

#include <functional>
#include <string>

namespace kittest {

struct ChildLimits {
  unsigned seconds = 20;             // far above any expected time: a freeze, not a speed check
  bool asPlayer = false;             // give up root's rights first
  rlim_t fileSize = RLIM_INFINITY;   // RLIMIT_FSIZE
};

struct ChildResult {
  bool finished = false;  // ran to its end (no signal, no early exit)
  int signal = 0;         // the signal that ended it, if one did
  double seconds = 0;
  long peakGrowthKb = 0;  // peak resident size above the size at the start
  std::string report;     // what the body wrote into its string
};

ChildResult RunInChild(const std::function<void(std::string& report)>& body, const ChildLimits& limits = {});

// Hands `path` and everything below it to the user RunInChild's asPlayer
// becomes (no-op when not root).
void GiveToPlayer(const std::string& path);

}  // namespace kittest
