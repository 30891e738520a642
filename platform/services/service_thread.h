#pragma once
// A vendor service's own background thread with a queue of timed tasks.
//
// Three modes:
//   Stepped      the thread runs a task only when ServiceClock::Advance hands
//                it one, and Advance waits until it has run. Every run is
//                deterministic: tests and headless replays use this.
//   SteppedHere  as Stepped, in the same order, but with no thread of its own:
//                Advance runs each task itself, under this thread's label
//                (CurrentThreadLabel) and with its store writes queued as on
//                a service thread, so a task records and saves what it would
//                on its thread, without the two thread switches of a handoff
//                (headless runs, where a switch costs more than most tasks).
//   FreeRunning  the thread runs each task as soon as ServiceClock::Now()
//                has reached its due time, like a real vendor SDK would.
//
// Threads: Post and PostAfter may be called from any thread, also from a task
// of this thread. A task that throws is caught and logged ("<name>: ...") and
// the thread goes on. Pending tasks are dropped when the thread is destroyed.
// The OS thread starts with the first task: a service that is never called
// costs no thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

enum class ServiceThreadMode { Stepped, SteppedHere, FreeRunning };

class ServiceThread {
 public:
  /// name (at most 15 characters) becomes the OS name of its thread.
  ServiceThread(std::string name, ServiceThreadMode mode);
  ~ServiceThread();
  ServiceThread(const ServiceThread&) = delete;
  ServiceThread& operator=(const ServiceThread&) = delete;

  /// Runs task on this thread as soon as possible (due now).
  void Post(std::function<void()> task);
  /// Runs task on this thread once ServiceClock::Now() has passed seconds more.
  void PostAfter(double seconds, std::function<void()> task);

  const std::string& name() const { return name_; }
  ServiceThreadMode mode() const { return mode_; }
  /// Its tasks run only when ServiceClock::Advance steps them.
  bool stepped() const { return mode_ != ServiceThreadMode::FreeRunning; }
  /// True when called from this thread (or from a task of it run by Advance).
  bool IsCurrent() const { return inline_ || std::this_thread::get_id() == id_.load(); }
  /// The thread's id; an id of no thread until the first task starts it.
  std::thread::id Id() const { return id_.load(); }
  /// Tasks not run yet.
  int PendingCount() const;
  /// Due time of the earliest pending task; infinity when there is none.
  /// Takes no lock: the clock asks every thread in every frame.
  double NextDue() const { return nextDue_.load(std::memory_order_acquire); }

  /// Stepped modes, for ServiceClock: runs the earliest task due by `until` on
  /// this thread and waits for it (SteppedHere: runs it on the calling
  /// thread). Returns false when none was due.
  bool RunOneDue(double until);
  /// Free-running mode, for ServiceClock: the clock has moved.
  void Wake();
  /// True on a thread that is running a SteppedHere task for its service
  /// (allocation-free: for counters that leave the services' work out).
  static bool RunningServiceTaskHere();

 private:
  struct Task {
    double due;
    std::uint64_t seq;
    std::function<void()> run;
  };
  void StartLocked();  // under mutex_: the thread, once it is needed
  void Loop();
  void RunGuarded(std::function<void()>& task);
  void RunHere(std::function<void()>& task);
  int EarliestIndex() const;  // under mutex_; -1 when empty
  void NoteNextDue();         // under mutex_, after tasks_ changed

  const std::string name_;
  const ServiceThreadMode mode_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  std::vector<Task> tasks_;
  std::atomic<double> nextDue_{std::numeric_limits<double>::infinity()};
  std::uint64_t nextSeq_ = 0;
  std::function<void()> handoff_;  // Stepped: the task to run now
  bool handoffDone_ = true;
  bool stop_ = false;
  std::thread thread_;  // started by the first task
  std::atomic<std::thread::id> id_{};
  bool inline_ = false;  // a task runs on the stepping thread
};
