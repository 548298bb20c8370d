// The part of Google Benchmark's interface that bench/scene_bench.cpp uses,
// so that the same benchmark builds for the browser (make bench-web), where
// the library itself is not built. Manual time only: each benchmark runs its
// fixed number of iterations once and reports its counters.
//
// Output: the JSON of --benchmark_format=json (name, iterations, counters,
// error_occurred, error_message, label) on stdout; --benchmark_filter=REGEX
// picks benchmarks by name as the library does.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace benchmark {

enum TimeUnit { kNanosecond, kMicrosecond, kMillisecond, kSecond };

class State {
 public:
  explicit State(int64_t iterations) : iterations_(iterations) {}

  // What `for (auto _ : state)` holds: a type with a destructor of its own,
  // so that the compiler does not call the loop variable unused.
  struct Value {
    ~Value() {}
  };
  struct Iterator {
    int64_t left;
    bool operator!=(const Iterator&) const { return left > 0; }
    void operator++() { --left; }
    Value operator*() const { return {}; }
  };
  Iterator begin() { return Iterator{error_ ? 0 : iterations_}; }
  Iterator end() { return Iterator{0}; }

  void SetIterationTime(double seconds) { manualSeconds_ += seconds; }
  void SkipWithError(const char* message) {
    error_ = true;
    errorMessage_ = message;
  }
  void SetLabel(const std::string& label) { label_ = label; }

  std::map<std::string, double> counters;

  int64_t iterations_;
  double manualSeconds_ = 0;
  bool error_ = false;
  std::string errorMessage_, label_;
};

namespace internal {

struct Benchmark {
  std::string name;
  std::function<void(State&)> run;
  int64_t iterations = 1;
  Benchmark* UseManualTime() { return this; }
  Benchmark* Iterations(int64_t n) {
    iterations = n;
    return this;
  }
  Benchmark* Unit(TimeUnit) { return this; }
};

Benchmark* Register(const char* name, void (*fn)(State&));
int Main(int argc, char** argv);

}  // namespace internal
}  // namespace benchmark

#define BENCHMARK_JOIN2(a, b) a##b
#define BENCHMARK_JOIN(a, b) BENCHMARK_JOIN2(a, b)
#define BENCHMARK(fn)                                                                     \
  [[maybe_unused]] static ::benchmark::internal::Benchmark* BENCHMARK_JOIN(bench_, __LINE__) = \
      ::benchmark::internal::Register(#fn, fn)
#define BENCHMARK_MAIN() \
  int main(int argc, char** argv) { return ::benchmark::internal::Main(argc, argv); }
