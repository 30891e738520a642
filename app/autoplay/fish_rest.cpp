/*
 * Decides stillness from rigid body speeds, checking the root before its first four children.
 */
#include "app/autoplay/fish_rest.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/rigid_body.h"

namespace {

// A part without a rigid body counts as still.
bool BodyStill(const GameObject& o) {
  const RigidBody* body = o.GetComponent<RigidBody>();
  return !body || (body->velocity().Length() < 0.05f && std::fabs(body->angularVelocity()) < 0.5f);
}

}  // namespace

bool FishStill(const GameObject& fish) {
  if (!BodyStill(fish)) return false;
  for (int i = 0; i < 4 && i < fish.ChildCount(); ++i)
    if (!BodyStill(fish.Child(i))) return false;
  return true;
}
