/*
 * Runs a test body in a forked child under an optional drop to uid and gid 65534, a file-size
 * limit and an alarm, then reports how it ended. The child sends one pipe message: its peak
 * resident-size growth, a newline, then whatever the body wrote into its report string. The parent
 * reads the pipe to end of file before waiting on the child, then fills ChildResult. GiveToPlayer
 * hands a path to the same uid so a dropped child can write there.
 */
#include "support/child_run.h"

#include <grp.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <cstdio>
#include <cstdlib>

namespace kittest {
namespace {

// Used as both the user id and the group id.
constexpr uid_t kPlayer = 65534;  // nobody

double Seconds() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  // Uses the monotonic clock, so a change to the wall clock during a run does not change the
  // measured time.
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  // On Linux, ru_maxrss is the peak resident size in kilobytes.
  return u.ru_maxrss;
}

}  // namespace

ChildResult RunInChild(const std::function<void(std::string&)>& body, const ChildLimits& limits) {
  ChildResult result;
  int fds[2];
  if (pipe(fds) != 0) return result;
  // Flushed before fork so stdio buffers are not copied into the child and written twice.
  fflush(nullptr);
  const double start = Seconds();
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    if (limits.asPlayer && geteuid() == 0) {
      // Supplementary groups and the gid are changed before the uid, because after setuid the
      // process can no longer change them; exit code 3 leaves finished false.
      if (setgroups(0, nullptr) != 0 || setgid(kPlayer) != 0 || setuid(kPlayer) != 0) _exit(3);
    }
    if (limits.fileSize != RLIM_INFINITY) {
      rlimit r{limits.fileSize, limits.fileSize};
      if (setrlimit(RLIMIT_FSIZE, &r) != 0) _exit(4);
    }
    // A value of 0 sets no alarm; otherwise the default SIGALRM action ends the child and shows up
    // in result.signal.
    alarm(limits.seconds);
    const long before = PeakKb();
    std::string report;
    body(report);
    // For example, a growth of 512 KB and report "ok" is sent as "512\nok".
    const std::string out = std::to_string(PeakKb() - before) + "\n" + report;
    size_t done = 0;
    while (done < out.size()) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) _exit(5);
      done += size_t(n);
    }
    _exit(0);
  }
  // The parent closes its write end so read returns 0 once the child exits; reading before waitpid
  // keeps a large report from blocking the child on a full pipe.
  close(fds[1]);
  std::string all;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) all.append(buffer, size_t(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  result.seconds = Seconds() - start;
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  const size_t line = all.find('\n');
  // A child that failed or was signalled leaves report empty and peakGrowthKb at 0, even if it
  // wrote to the pipe.
  if (result.finished && line != std::string::npos) {
    result.peakGrowthKb = atol(all.substr(0, line).c_str());
    result.report = all.substr(line + 1);
  }
  return result;
}

void GiveToPlayer(const std::string& path) {
  if (geteuid() != 0) return;
  // -h changes symlinks themselves rather than their targets; the path is wrapped in single quotes
  // for the shell.
  const std::string command = "chown -hR " + std::to_string(kPlayer) + ":" + std::to_string(kPlayer) + " '" + path + "'";
  if (system(command.c_str()) != 0) perror("chown");
}

}  // namespace kittest
