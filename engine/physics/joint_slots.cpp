// Hinge joints: Box2D revolute joints between two bodies (or a body and the
// world), made from the transforms' poses when the joint is enabled.
#include <algorithm>

#include "engine/log/log.h"
#include "engine/physics/physics_simulation.h"

// Calling this again while the component holds a slot does nothing. A new slot starts out pending,
// and the flag spares steps without new joints the walk over all slots.
void PhysicsSimulation::CreateJoint(HingeJoint& j) {
  if (j.id_) return;
  j.id_ = joints_.Add();
  joints_[j.id_].component = &j;
  jointsPending_ = true;
}

void PhysicsSimulation::MakePendingJoints() {
  if (!jointsPending_) return;
  jointsPending_ = false;
  for (int id = 1; id <= joints_.Capacity(); ++id)
    if (joints_.Used(id) && joints_[id].pending) MakeJoint(id);
}

void PhysicsSimulation::MakeJoint(int id) {
  JointSlot& slot = joints_[id];
  // Cleared before the checks, so a joint that cannot be made warns once and is not retried each
  // step. Its slot stays, without a Box2D joint, until the component is disabled.
  slot.pending = false;
  HingeJoint* jp = slot.component.Get();
  if (!jp) return;
  HingeJoint& j = *jp;
  RigidBody* own = j.GetComponent<RigidBody>();
  if (!own) {
    Debug::LogWarning("physics: HingeJoint on \"" + j.gameObject().name +
                      "\" needs a RigidBody on the same object");
    return;
  }
  RigidBody* other = j.connectedBody.Get();
  if (other == own) {
    Debug::LogWarning("physics: HingeJoint on \"" + j.gameObject().name +
                      "\" is connected to its own body");
    return;
  }
  // This object's body is B and the connected one A, because Box2D measures a revolute angle as B
  // relative to A.
  int idB = EnsureBody(*own);
  int idA = other ? EnsureBody(*other) : 0;

  WorldFrame frameB = FrameOf(own->transform());
  WorldFrame frameA = other ? FrameOf(other->transform()) : WorldFrame{};
  Vec2 pivot = own->transform().TransformPoint({j.anchor.x, j.anchor.y, 0}).xy();
  Vec2 pivotA = pivot;
  if (!j.autoConfigureConnectedAnchor) {
    Vec3 local{j.connectedAnchor.x, j.connectedAnchor.y, 0};
    pivotA = other ? other->transform().TransformPoint(local).xy() : local.xy();
  }

  b2RevoluteJointDef def;
  def.bodyA = idA ? bodies_[idA].body : ground_;
  def.bodyB = bodies_[idB].body;
  Vec2 la = ToLocal(frameA, pivotA), lb = ToLocal(frameB, pivot);
  def.localAnchorA = {la.x, la.y};
  def.localAnchorB = {lb.x, lb.y};
  // Makes the angle start at 0: with this body at 30° and the other at 10°, 20° is subtracted from
  // every later difference.
  def.referenceAngle = (frameB.rotation - frameA.rotation) * kDegToRad;
  def.enableLimit = j.useLimits;
  // Limits given the wrong way round are swapped, so 45 and -45 become [-45, 45].
  def.lowerAngle = std::min(j.lowerAngle, j.upperAngle) * kDegToRad;
  def.upperAngle = std::max(j.lowerAngle, j.upperAngle) * kDegToRad;
  def.collideConnected = j.enableCollision;
  def.userData.pointer = static_cast<uintptr_t>(id);
  slot.joint = world_->CreateJoint(&def);
}

void PhysicsSimulation::DestroyJoint(HingeJoint& j) {
  if (!j.id_) return;
  // Null when Box2D already removed it with one of its bodies.
  if (b2Joint* joint = joints_[j.id_].joint) world_->DestroyJoint(joint);
  joints_.Remove(j.id_);
  // With the id cleared, enabling the component again gets a new slot.
  j.id_ = 0;
}

float PhysicsSimulation::JointAngle(const HingeJoint& j) const {
  if (!j.id_ || !joints_[j.id_].joint) return 0;
  return static_cast<const b2RevoluteJoint*>(joints_[j.id_].joint)->GetJointAngle() * kRadToDeg;
}

// Box2D calls this while destroying a body and frees the joint afterwards. Dropping the pointer
// keeps DestroyJoint from destroying it twice; the slot stays used but is not pending, so the
// joint is not made again.
void PhysicsSimulation::SayGoodbye(b2Joint* joint) {
  int id = static_cast<int>(joint->GetUserData().pointer);
  if (joints_.Used(id)) joints_[id].joint = nullptr;
}
