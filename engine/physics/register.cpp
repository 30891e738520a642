/*
 * Ties each physics component type to the name string under which the given registry holds it.
 */
#include "engine/physics/register.h"

#include "engine/physics/physics.h"
#include "engine/resources/component_registry.h"

void RegisterPhysicsComponents(ComponentRegistry& r) {
  r.Register<RigidBody>("RigidBody");
  r.Register<BoxCollider>("BoxCollider");
  r.Register<CircleCollider>("CircleCollider");
  r.Register<CapsuleCollider>("CapsuleCollider");
  r.Register<PolygonCollider>("PolygonCollider");
  r.Register<HingeJoint>("HingeJoint");
}
