#pragma once
// A bare Box2D copy of the physics world of the running game, for timing the
// game loop against Box2D alone: the same bodies, shapes and joints, built
// from the scene's enabled colliders, rigid bodies and hinge joints the way
// the engine builds them. Sync (not part of the timed steps) follows the
// game: it rebuilds the copy when the game's set of colliders changed, takes
// over the game's kinematic poses and the poses of the static colliders the
// game moved, remakes the shapes of colliders whose size changed (a scale
// tween), and puts the dynamic bodies back where the game has them once they
// have drifted apart (a fling, a respawn). What it moves or reshapes wakes
// what touches it, as in the game's world.

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "engine/physics/world_frame.h"

class Collider;
class Engine;
class RigidBody;

class RawGameWorld {
 public:
  explicit RawGameWorld(Engine& engine) : engine_(engine) {}
  /// Brings the copy up to date with the game (untimed work).
  void Sync();
  /// One bare Box2D step with the engine's iterations.
  void Step(float dt);
  int bodyCount() const { return world_ ? world_->GetBodyCount() : 0; }
  /// Awake bodies that move (neither static nor asleep).
  int awakeCount() const;
  /// Contacts whose shapes touch.
  int touchingContacts() const;
  int rebuilds() const { return rebuilds_; }
  /// Static colliders Sync moved to the game's pose, and colliders whose
  /// shapes it remade for a new size, since the start.
  long staticMoves() const { return staticMoves_; }
  long reshapes() const { return reshapes_; }

 private:
  struct Mirrored {
    const RigidBody* component;
    b2Body* body;
  };
  struct MirroredCollider {
    const Collider* component = nullptr;
    /// The rigid body whose shapes these are; null when static (on body).
    const RigidBody* owner = nullptr;
    b2Body* body = nullptr;
    std::vector<b2Fixture*> fixtures;
    /// Static: the world frame as last given to Box2D. On a body: the frame
    /// relative to the body's object (scale: the object's world scale).
    WorldFrame synced;
  };
  std::vector<const void*> Signature() const;
  void Rebuild();
  b2Body* BodyFor(const RigidBody& rb);
  void AddCollider(const Collider& c);
  void FollowCollider(MirroredCollider& m);
  void Reshape(MirroredCollider& m, Vec2 scale);
  WorldFrame FrameOnBody(const MirroredCollider& m) const;

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  std::vector<Mirrored> bodies_;
  std::vector<MirroredCollider> colliders_;
  std::vector<const void*> signature_;
  int rebuilds_ = 0;
  long staticMoves_ = 0;
  long reshapes_ = 0;
};
