// The kit's lines on stderr, and the switch that silences them
// (SetKitLogEnabled).
#pragma once

namespace kit {

// A line on stderr ("orbelle: " and a newline added), only while the log is on.
void KitLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// While the log is off, what libraries print on stderr during the life of
// this object goes nowhere.
class QuietStderr {
 public:
  QuietStderr();
  ~QuietStderr();
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace kit
