#pragma once
// Steps that run behind the calling thread until Wait: for start-up work that
// is mostly waiting on files (opening independent stores). One thread takes
// the steps in turn; Wait runs on the calling thread every step that thread
// has not begun yet and waits only for the one it runs, so that a loaded
// machine that is slow to schedule the thread costs no more than doing the
// steps in turn. Builds without threads run each step at once, inside Start.
//
// Threads: one owner thread calls Start and Wait; the steps must not share
// unguarded state with each other or with the owner.

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

class BackgroundSteps {
 public:
  BackgroundSteps() = default;
  BackgroundSteps(const BackgroundSteps&) = delete;
  BackgroundSteps& operator=(const BackgroundSteps&) = delete;
  /// Waits as Wait does; an exception of a step is dropped.
  ~BackgroundSteps();

  void Start(std::function<void()> step);
  /// Returns once every step started has ended; rethrows the first
  /// exception a step ended with.
  void Wait();

 private:
  void Loop();
  /// Runs the next step waiting, unlocking meanwhile; false when none waits.
  bool RunNext(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> waiting_;
  int running_ = 0;
  bool threadActive_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};
