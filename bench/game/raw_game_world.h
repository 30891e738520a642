#pragma once
// A bare Box2D copy of the physics world of the running game, for timing the
// game loop against Box2D alone: the same bodies, shapes and joints, built
// from the scene's enabled colliders, rigid bodies and hinge joints the way
// the engine builds them.
//
// Each frame has three parts. Sync (untimed) reads what the game changed: it
// rebuilds the copy when the game's set of colliders changed, and otherwise
// notes the Box2D calls that give the copy the game's kinematic poses, the
// poses of the static colliders the game moved and the shapes of colliders
// whose size changed (a scale tween). ApplyChanges makes those calls: what a
// bare Box2D program must do to move and resize its own props, so it is timed
// with the steps. PutBackDrifted (untimed) puts the dynamic bodies back where
// the game has them once they have drifted apart (a fling, a respawn). What
// is moved or reshaped wakes what touches it, as in the game's world.

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/physics/world_frame.h"

class Collider;
class Engine;
class RigidBody;

class RawGameWorld {
 public:
  explicit RawGameWorld(Engine& engine) : engine_(engine) {}
  /// Reads the game and notes the calls that bring the copy up to date.
  void Sync();
  /// Makes the Box2D calls Sync noted (moves, velocities, reshapes, wakes).
  void ApplyChanges();
  /// After ApplyChanges: dynamic bodies that drifted from the game's are put back.
  void PutBackDrifted();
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
  std::vector<std::function<void()>> changes_;
  bool drifted_ = false;
  int rebuilds_ = 0;
  long staticMoves_ = 0;
  long reshapes_ = 0;
};
