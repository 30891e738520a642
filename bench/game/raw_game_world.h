#pragma once
// A bare Box2D copy of the physics world of the running game, for timing the
// game loop against Box2D alone: the same bodies, shapes and joints, built
// from the scene's enabled colliders, rigid bodies and hinge joints the way
// the engine builds them. Sync (not part of the timed steps) follows the
// game: it rebuilds the copy when the game's set of colliders changed, takes
// over the game's kinematic poses, and puts the dynamic bodies back where the
// game has them once they have drifted apart (a fling, a respawn).

#include <box2d/box2d.h>

#include <memory>
#include <vector>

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
  int rebuilds() const { return rebuilds_; }

 private:
  struct Mirrored {
    const RigidBody* component;
    b2Body* body;
  };
  std::vector<const void*> Signature() const;
  void Rebuild();
  b2Body* BodyFor(const RigidBody& rb);

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  std::vector<Mirrored> bodies_;
  std::vector<const void*> signature_;
  int rebuilds_ = 0;
};
