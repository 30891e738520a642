/*
 * Gives game code access to a Box2D body that the simulation keeps in a slot. Reads and writes go
 * to that body while it exists; until then velocities collect in the pending fields and poses come
 * from the transform. Kinematic move targets are left in the slot for the simulation, while other
 * placements go straight to PlaceBody. Sim() finds the physics world through the engine on each
 * call, so both must exist before these methods are used.
 */
#include "engine/physics/rigid_body.h"

#include <atomic>

#include "engine/fields/field_binder.h"
#include "engine/physics/physics_fields.h"
#include "engine/physics/physics_simulation.h"

namespace {
// Atomic: a scene load makes its components on a thread of its own.
std::atomic<std::uint64_t> madeBodies{0};
}  // namespace

RigidBody::RigidBody() {
  // Relaxed order is enough: the increment itself is atomic, and no other data is published
  // through the counter. Destroying a body does not lower it.
  madeBodies.fetch_add(1, std::memory_order_relaxed);
}

std::uint64_t RigidBody::MadeCount() {
  return madeBodies.load(std::memory_order_relaxed);
}

PhysicsSimulation& RigidBody::Sim() const {
  return Engine::Get().GetSystem<PhysicsWorld>().Simulation();
}

void RigidBody::OnEnable() {
  Sim().EnableBody(*this);
}

void RigidBody::OnDisable() {
  Sim().DisableBody(*this);
}

Vec3 RigidBody::velocity() const {
  if (const b2Body* b = Sim().BodyOf(*this)) {
    b2Vec2 v = b->GetLinearVelocity();
    return {v.x, v.y, 0};
  }
  return pendingVelocity_;
}

void RigidBody::SetVelocity(Vec3 v) {
  BodySlot* s = Sim().SlotOf(*this);
  if (!s) {
    // The simulation is flat, so z is dropped here as well, and velocity() reads the same with or
    // without a body.
    pendingVelocity_ = {v.x, v.y, 0};
    return;
  }
  s->body->SetLinearVelocity({v.x, v.y});
  // A velocity set by hand outlasts a kinematic move's.
  s->drive = KinematicDrive::None;
}

float RigidBody::angularVelocity() const {
  if (const b2Body* b = Sim().BodyOf(*this)) return b->GetAngularVelocity();
  return pendingAngularVelocity_;
}

void RigidBody::SetAngularVelocity(float w) {
  BodySlot* s = Sim().SlotOf(*this);
  if (!s) {
    pendingAngularVelocity_ = w;
    return;
  }
  s->body->SetAngularVelocity(w);
  s->drive = KinematicDrive::None;
}

void RigidBody::AddForce(Vec3 amount, ForceMode mode) {
  b2Vec2 v{amount.x, amount.y};
  b2Body* b = Sim().BodyOf(*this);
  if (!b) {
    // Without a body only the immediate modes have a meaning.
    if (mode == ForceMode::VelocityChange) pendingVelocity_ += Vec3{v.x, v.y, 0};
    // An impulse divided by mass is a velocity change: 6 on a mass of 2 adds 3. The mass check
    // keeps zero out of the division.
    if (mode == ForceMode::Impulse && mass > 0) pendingVelocity_ += Vec3{v.x, v.y, 0} / mass;
    return;
  }
  // Comes before the switch, so GetMass and GetInertia below read the body as SettleBody leaves
  // it.
  if (mode != ForceMode::VelocityChange) Sim().SettleBody(*this);
  switch (mode) {
    case ForceMode::Force:
      // The true argument wakes the body; Box2D ignores a force applied to a sleeping one.
      b->ApplyForceToCenter(v, true);
      break;
    case ForceMode::Acceleration:
      // Box2D divides force by mass, so multiplying first makes the result independent of it: 2
      // m/s² on 3 kg needs 6 N.
      b->ApplyForceToCenter(b->GetMass() * v, true);
      break;
    case ForceMode::Impulse:
      b->ApplyLinearImpulseToCenter(v, true);
      break;
    case ForceMode::VelocityChange:
      // Going through SetVelocity also clears the kinematic drive, which a direct write to the
      // body would leave set.
      SetVelocity(velocity() + Vec3{v.x, v.y, 0});
      break;
  }
}

void RigidBody::AddTorque(float amount, ForceMode mode) {
  b2Body* b = Sim().BodyOf(*this);
  if (!b) {
    // Only a velocity change can be kept here, since turning an impulse into spin needs the
    // inertia, which a body supplies.
    if (mode == ForceMode::VelocityChange) pendingAngularVelocity_ += amount;
    return;
  }
  if (mode != ForceMode::VelocityChange) Sim().SettleBody(*this);
  switch (mode) {
    case ForceMode::Force:
      b->ApplyTorque(amount, true);
      break;
    case ForceMode::Acceleration:
      b->ApplyTorque(amount * b->GetInertia(), true);
      break;
    case ForceMode::Impulse:
      b->ApplyAngularImpulse(amount, true);
      break;
    case ForceMode::VelocityChange:
      SetAngularVelocity(angularVelocity() + amount);
      break;
  }
}

Vec3 RigidBody::position() const {
  Vec3 world = transform().position();
  if (const b2Body* b = Sim().BodyOf(*this))
    return {b->GetPosition().x, b->GetPosition().y, world.z};
  return world;
}

void RigidBody::SetPosition(Vec3 world) {
  // PlaceBody takes a whole pose, so the current rotation is passed along to keep it unchanged.
  Sim().PlaceBody(*this, world.xy(), rotation());
}

float RigidBody::rotation() const {
  // Box2D angles are in radians, while this interface uses degrees.
  if (const b2Body* b = Sim().BodyOf(*this)) return b->GetAngle() * kRadToDeg;
  return transform().rotationZ();
}

void RigidBody::SetRotation(float degrees) {
  Sim().PlaceBody(*this, position().xy(), degrees);
}

void RigidBody::MovePosition(Vec3 world) {
  BodySlot* s = Sim().SlotOf(*this);
  if (!s || bodyType != RigidBodyType::Kinematic) {
    SetPosition(world);
    return;
  }
  // Nothing moves yet. A second call before the target is used replaces it, and rotation has its
  // own flag, so either can be set alone.
  s->hasMovePosition = true;
  s->movePosition = world.xy();
}

void RigidBody::MoveRotation(float degrees) {
  BodySlot* s = Sim().SlotOf(*this);
  if (!s || bodyType != RigidBodyType::Kinematic) {
    SetRotation(degrees);
    return;
  }
  s->hasMoveRotation = true;
  s->moveRotation = degrees;
}

bool RigidBody::IsSleeping() const {
  const b2Body* b = Sim().BodyOf(*this);
  // A body that has not been made counts as not sleeping.
  return b && !b->IsAwake();
}

void RigidBody::WakeUp() {
  if (b2Body* b = Sim().BodyOf(*this)) b->SetAwake(true);
}

BodyPose RigidBody::previousPose() const {
  if (const BodySlot* s = Sim().SlotOf(*this)) return s->previous;
  // Without a slot both poses come from the transform, so interpolating between them gives no
  // motion.
  return {transform().position().xy(), transform().rotationZ()};
}

BodyPose RigidBody::currentPose() const {
  if (const BodySlot* s = Sim().SlotOf(*this)) return s->current;
  return {transform().position().xy(), transform().rotationZ()};
}

BodyPose RigidBody::InterpolatedPose(float alpha) const {
  return BodyPose::Lerp(previousPose(), currentPose(), alpha);
}

void RigidBody::Fields(FieldBinder& f) {
  f.Field("bodyType", &RigidBody::bodyType);
  f.Field("mass", &RigidBody::mass);
  f.Field("gravityScale", &RigidBody::gravityScale);
  f.Field("linearDamping", &RigidBody::linearDamping);
  f.Field("angularDamping", &RigidBody::angularDamping);
  f.Field("bullet", &RigidBody::bullet);
  f.Field("fixedRotation", &RigidBody::fixedRotation);
}
