#pragma once
// Steps that run beside the calling thread, each on a thread of its own,
// until Wait: for start-up work that is mostly waiting on files (opening
// independent stores), so that it costs the slowest step instead of the sum.
// Builds without threads run each step at once, inside Start.
//
// Threads: one owner thread calls Start and Wait; the steps must not share
// unguarded state with each other or with the owner.

#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class BackgroundSteps {
 public:
  BackgroundSteps() = default;
  BackgroundSteps(const BackgroundSteps&) = delete;
  BackgroundSteps& operator=(const BackgroundSteps&) = delete;
  /// Waits for the steps still running; an exception of theirs is dropped.
  ~BackgroundSteps();

  void Start(std::function<void()> step);
  /// Returns once every step started has ended; rethrows the first
  /// exception a step ended with.
  void Wait();

 private:
  std::vector<std::thread> threads_;
  // One per thread, where it keeps the exception it ended with.
  std::vector<std::unique_ptr<std::exception_ptr>> failures_;
};
