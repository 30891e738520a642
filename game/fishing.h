#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class FieldBinder;

/// A fishing hook that bobs up and down, 0.03 units per physics step within
/// Distance around where it started. When the fish's main body (tag
/// "Player") enters the hook's trigger volume it shoots up 0.3 units per
/// step for 1.2 s of game time, back to normal speed (ending any slow
/// motion), then jumps back and bobs again. The fish caught on the bait
/// (tag "FISHING") is dragged along by its own contact rule. Main thread
/// only.
class Fishing : public Component {
 public:
  /// The moving hook assembly: its local position moves.
  Handle<GameObject> parents;
  /// Height of the bobbing range, local units of parents.
  float Distance = 0;
  /// Local position of parents when the hook is created.
  Vec3 StartPos;
  /// Rising; a new hook first moves down.
  bool isUp = false;

  static void Fields(FieldBinder& f);

  void Awake() override;
  void OnEnable() override;
  void OnTriggerEnter(const ContactInfo& other) override;

 private:
  Routine DefaultMove();
  Routine Attack();
};
