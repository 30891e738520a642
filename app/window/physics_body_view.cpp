/*
 * Answers the drawing code's questions about physics objects: where to draw a body between two
 * steps, and what outline its colliders have. It reads the transform, the body and the world and
 * changes none of them.
 */
#include "app/window/physics_body_view.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"

namespace {
// The tolerance absorbs rounding, so a body that was not moved by hand still counts as being in
// place.
bool Same(Vec2 a, Vec2 b) {
  return std::abs(a.x - b.x) < 1e-4f && std::abs(a.y - b.y) < 1e-4f;
}
}  // namespace

bool PhysicsBodyView::DrawnPose(const GameObject& object, PlanePose& now, PlanePose& drawn) const {
  auto* body = object.GetComponent<RigidBody>();
  // On false, now and drawn are left as the caller passed them.
  if (!body || !body->isActiveAndEnabled()) return false;
  const Transform& t = object.transform();
  now = {t.position().xy(), t.rotationZ()};
  // The transform's pose is the answer unless every check below allows interpolation.
  drawn = now;
  auto* world = Engine::Get().FindSystem<PhysicsWorld>();
  if (!interpolate || !world) return true;
  BodyPose current = body->currentPose();
  // A transform moved since the last step (a respawn, a teleport) is drawn
  // where it now is, not slid there from the old pose.
  if (!Same(current.position, now.position) || std::abs(current.rotation - now.rotation) > 1e-3f)
    return true;
  BodyPose p = body->InterpolatedPose(world->InterpolationAlpha());
  drawn = {p.position, p.rotation};
  return true;
}

bool PhysicsBodyView::ColliderOutline(const GameObject& object,
                                      std::vector<OutlinePiece>& pieces) const {
  // Pieces are appended without clearing the vector, and the result tells whether this object
  // added any.
  bool any = false;
  Vec3 scale = object.transform().lossyScale();
  for (Collider* c : object.GetComponents<Collider>()) {
    if (!c->enabled()) continue;
    for (const ColliderShape& s : c->Shapes({scale.x, scale.y})) {
      OutlinePiece piece;
      piece.circle = s.kind == ColliderShape::Kind::Circle;
      piece.center = s.center;
      piece.radius = s.radius;
      piece.points = s.points;
      pieces.push_back(std::move(piece));
      any = true;
    }
  }
  return any;
}
