#pragma once
// The fish's main body: what its contacts mean. Trigger volumes it enters
// are told apart by the tag of their collider ("DEATH", "CANDY", "FISHING",
// "SLOW", "TEXT", "TONGS", "END", "HELLEND"); every solid landing makes the
// fish ready again except one on the next stage's own object, and a landing
// on the next stage or on a "NEXT" surface of any other stage than the
// current one starts the success check, which advances the stage (or starts
// an ending) once the fish rests.
// Main thread only.

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/material.h"

class FieldBinder;
class RigidBody;
class SkinnedMesh;

class Player : public Component {
 public:
  static constexpr Color kObjectGrey{0.3019608f, 0.3019608f, 0.3019608f, 1};
  static constexpr Color kWallWhite{1, 1, 1, 1};
  static constexpr Color kEndingObjectBlack{0, 0, 0, 1};
  static constexpr Color kEndingWallGrey{0.3921569f, 0.3921569f, 0.3921569f, 1};

  /// The main body.
  Handle<RigidBody> rig;
  /// Entered the "END" zone: the next completed check plays the ending.
  bool isEnd = false;
  /// Entered the "HELLEND" zone: the next completed check starts the hell ending.
  bool isHellEnd = false;
  /// A success check is running (or completed into an ending).
  bool isCheck = false;
  /// The trace-line sampler may go on.
  bool isTrace = false;
  /// Shared materials of the stages' ordinary objects and walls.
  std::shared_ptr<Material> ObjectMaterial;
  std::shared_ptr<Material> WallMaterial;
  std::shared_ptr<Material> EndingPlayerMaterial;
  std::shared_ptr<Material> PlayerMaterial;
  Handle<SkinnedMesh> playerSkin;

  static void Fields(FieldBinder& f);

  void Start() override;
  void OnTriggerEnter(const ContactInfo& other) override;
  void OnTriggerExit(const ContactInfo& other) override;
  void OnCollisionEnter(const ContactInfo& other) override;

  /// Starts a success check unless one is running.
  void ActiveSuccess();
  /// Restores the looks the ending changed.
  void PlayerReset();
  /// One light haptic pulse.
  void Haptic();
  /// Clears the trace line and starts sampling the flight.
  void ActiveTraceLine();

  /// The readiness rule of a landing on object o (main body or bone).
  static void ApplyReadiness(const GameObject& o);
  /// A "NEXT" surface that does not belong to the current stage: landing on
  /// it starts a success check.
  static bool IsGoalSurface(const GameObject& o);

 private:
  void Death();
  Routine Success();
  Routine Ending();
  Routine Fishing(Handle<GameObject> target);
  Routine Text(std::string text, int fontSize);
  Routine TraceLine();
};
