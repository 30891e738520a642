#pragma once
// Physics on Box2D 2.4, in the x-y play plane (z is ignored), units metres
// (shapes of 0.1 to 10 behave best). RigidBody, the colliders (BoxCollider,
// CircleCollider, CapsuleCollider, PolygonCollider) and HingeJoint are
// components; PhysicsWorld is the engine system that steps them. Contacts
// reach components after the step, never from inside Box2D:
//   OnTriggerEnter / OnTriggerExit  once per (rigid body, trigger) pair, on the
//     components of the rigid body's object (or of the collider's object when
//     it has no rigid body) and on those of the trigger's object;
//   OnCollisionEnter  on both sides, once per pair of colliders that start to
//     touch. ContactInfo::gameObject is the other rigid body's object (or the
//     other collider's object without one); ContactInfo::collider the object
//     of the other collider itself.
// Destroyed and inactive objects get no callbacks. Box2D types never leave
// this module. Main thread only.

#include "engine/core/math.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/circle_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/polygon_collider.h"
#include "engine/physics/rigid_body.h"

namespace Physics {
/// The current engine's gravity in m/s² (z is 0).
Vec3 Gravity();
void SetGravity(Vec3 gravity);
}  // namespace Physics
