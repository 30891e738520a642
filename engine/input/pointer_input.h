#pragma once
// Pointer input: one pointer (the mouse, or the first touch) in screen pixels,
// x to the right and y up. The front end or the autoplayer queues presses,
// moves and releases at any time on the main thread; the queue is dispatched
// in the frame's input phase (BeforeUpdate), in order:
//   press    goes to the topmost active UIRect that contains it and carries
//            PointerHandler components (every enabled one of them)
//   move     updates Position(); while pressed, OnDrag to the press's handlers
//   release  OnPointerUp to the press's handlers
//   cancel   OnPointerCancel to the press's handlers: the press is taken
//            away (a screen over the game took the touch); no release follows
// Topmost: the canvas with the highest sortingOrder, then the object that
// comes last in the scene tree (drawn last). Main thread only.

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/pointer_handler.h"

class PointerInput : public EngineSystem {
 public:
  static void Press(Vec2 px);
  static void Move(Vec2 px);
  static void Release(Vec2 px);
  /// Ends the press in progress without a release, where the pointer is now
  /// (what a phone sends when a system window takes the touch); nothing
  /// without a press.
  static void Cancel();
  /// Where the pointer is, as of the event being dispatched (or the last one).
  static Vec2 Position();
  /// True between a dispatched press and its release.
  static bool IsPressed();

  SystemPhase Phase() const override { return SystemPhase::PointerInput; }
  void BeforeUpdate() override;

 private:
  enum class Kind { Press, Move, Release, Cancel };
  struct Queued {
    Kind kind;
    Vec2 position;
  };
  static PointerInput& Current();
  void Dispatch(const Queued& e);
  void CancelPress();
  void FindTargets(Vec2 px);
  template <class F>
  void Send(F call);

  std::vector<Queued> queue_;
  std::vector<Queued> dispatching_;
  std::vector<Handle<PointerHandler>> targets_;
  Vec2 position_;
  Vec2 pressPosition_;
  bool pressed_ = false;
};
