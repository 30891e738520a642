/*
 * Forwards gravity calls to the current engine's PhysicsWorld and keeps no copy.
 */
#include "engine/physics/physics.h"

namespace Physics {

Vec3 Gravity() {
  return Engine::Get().GetSystem<PhysicsWorld>().Gravity();
}

void SetGravity(Vec3 gravity) {
  Engine::Get().GetSystem<PhysicsWorld>().SetGravity(gravity);
}

}  // namespace Physics
