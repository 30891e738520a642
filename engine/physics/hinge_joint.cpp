/*
 * Ties the enabling and disabling of a hinge component to a joint slot in the physics simulation,
 * which is looked up through the engine on each call. Enabling only reserves the slot, so fields
 * set before the next step still shape the joint.
 */
#include "engine/physics/hinge_joint.h"

#include "engine/fields/field_binder.h"
#include "engine/physics/physics_simulation.h"

PhysicsSimulation& HingeJoint::Sim() const {
  return Engine::Get().GetSystem<PhysicsWorld>().Simulation();
}

float HingeJoint::jointAngle() const {
  return Sim().JointAngle(*this);
}

void HingeJoint::OnEnable() {
  Sim().CreateJoint(*this);
}

void HingeJoint::OnDisable() {
  Sim().DestroyJoint(*this);
}

void HingeJoint::Fields(FieldBinder& f) {
  f.Field("connectedBody", &HingeJoint::connectedBody);
  f.Field("anchor", &HingeJoint::anchor);
  f.Field("connectedAnchor", &HingeJoint::connectedAnchor);
  f.Field("autoConfigureConnectedAnchor", &HingeJoint::autoConfigureConnectedAnchor);
  f.Field("useLimits", &HingeJoint::useLimits);
  f.Field("lowerAngle", &HingeJoint::lowerAngle);
  f.Field("upperAngle", &HingeJoint::upperAngle);
  f.Field("enableCollision", &HingeJoint::enableCollision);
}
