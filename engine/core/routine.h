#pragma once
// Routines: timed sequences written as C++20 coroutines and hosted by a
// component. A routine resumes only from the frame loop, on the main thread:
//   co_await WaitSeconds(s)     s seconds of scaled game time
//   co_await WaitRealtime(s)    s seconds of real time (time scale ignored)
//   co_await WaitPhysicsStep()  after the next physics step (DeltaTime is the step)
//   co_await NextFrame()        the next frame
// All routines of a host end when its object is deactivated or destroyed; a
// routine that does this to its own host finishes its current step first.

#include <cstdint>
#include <exception>

#include "engine/core/coroutine_support.h"
#include "engine/core/time.h"

enum class RoutineWait { None, Frame, GameTime, Realtime, PhysicsStep };

/// Identifies a started routine; 0 is none.
using RoutineId = std::uint64_t;

class Routine {
 public:
  struct promise_type {
    RoutineWait wait = RoutineWait::None;
    double until = 0;           // game time or real time to resume at
    std::int64_t waitTick = 0;  // frame or physics step in which the wait began

    Routine get_return_object() {
      return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  ~Routine();

  /// Gives up ownership of the coroutine frame to the scheduler.
  Handle Release() {
    Handle h = handle_;
    handle_ = nullptr;
    return h;
  }

 private:
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_;
};

namespace routine_detail {
/// The current engine's clock, read where a routine begins to wait (set
/// while an engine exists).
extern const TimeState* clock;
inline double GameTimeNow() {
  return clock->gameTime;
}
inline double RealtimeNow() {
  return clock->realtime;
}
inline std::int64_t FrameNow() {
  return clock->frameCount;
}
inline std::int64_t PhysicsStepNow() {
  return clock->physicsStepCount;
}
}  // namespace routine_detail

/// Waits s seconds of scaled game time (frozen while the time scale is 0).
struct WaitSeconds {
  double seconds;
  explicit WaitSeconds(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::GameTime;
    h.promise().until = routine_detail::GameTimeNow() + seconds;
    h.promise().waitTick = routine_detail::FrameNow();
  }
  void await_resume() const noexcept {}
};

/// Waits s seconds of real time, whatever the time scale.
struct WaitRealtime {
  double seconds;
  explicit WaitRealtime(double s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::Realtime;
    h.promise().until = routine_detail::RealtimeNow() + seconds;
    h.promise().waitTick = routine_detail::FrameNow();
  }
  void await_resume() const noexcept {}
};

/// Resumes right after the next physics step.
struct WaitPhysicsStep {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::PhysicsStep;
    h.promise().waitTick = routine_detail::PhysicsStepNow();
  }
  void await_resume() const noexcept {}
};

/// Resumes in the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle h) const noexcept {
    h.promise().wait = RoutineWait::Frame;
    h.promise().waitTick = routine_detail::FrameNow();
  }
  void await_resume() const noexcept {}
};
