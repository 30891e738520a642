#pragma once
// The clock of the simulated vendor services: seconds of real time since
// start-up, as the frame loop publishes it (ServiceClockSystem does so every
// frame from Time::RealtimeSinceStartup). Latencies, delays and time stamps of
// the vendor stand-ins and of the SDK code that runs on their threads use it,
// so a headless run at simulated speed sees the same timings as a real one.
//
// Threads: Now may be read from any thread. Advance is called by one driving
// thread (the main thread, or a test) and never from a service thread.

class ServiceThread;

class ServiceClock {
 public:
  /// Seconds since start-up. While Advance runs a stepped task this is the
  /// time the task was due, so chained delays add up exactly.
  static double Now();
  /// Moves the clock forward to seconds (never backwards). The due tasks of
  /// every stepped service thread run first, one at a time in due order
  /// (ties in the order they were posted), each on its own thread; Advance
  /// returns when all of them have run. Free-running threads are woken.
  static void Advance(double seconds);
  /// Advance(Now() + seconds).
  static void AdvanceBy(double seconds);
  /// Back to 0, as at start-up: for a process that starts over (test
  /// fixtures). Tasks still pending on stepped threads keep their due times.
  static void Restart();
  /// Makes the current engine advance the clock once per frame. Main thread;
  /// does nothing without an engine, or when already attached.
  static void AttachToEngine();

  /// Called by ServiceThread's constructor and destructor.
  static void Register(ServiceThread* thread);
  static void Unregister(ServiceThread* thread);
  /// Called by a stepped ServiceThread after its next due time changed.
  static void NoteDueChanged();
};
