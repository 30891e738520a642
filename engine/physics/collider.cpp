/*
 * Passes a collider's enabling, disabling and changes on to the physics simulation, which owns the
 * fixtures. Each setter stores its value before notifying, and the simulation compares it with
 * what Box2D was given at its next sync.
 */
#include "engine/physics/collider.h"

#include "engine/fields/field_binder.h"
#include "engine/physics/physics_simulation.h"

PhysicsSimulation& Collider::Sim() const {
  return Engine::Get().GetSystem<PhysicsWorld>().Simulation();
}

RigidBody* Collider::attachedRigidbody() const {
  return gameObject().GetComponentInParent<RigidBody>();
}

std::vector<ColliderShape> Collider::Shapes(Vec2 scale) const {
  std::vector<ColliderShape> out;
  ShapesInto(scale, out);
  return out;
}

void Collider::SetTrigger(bool trigger) {
  isTrigger_ = trigger;
  SettingsChanged();
}

void Collider::SetFriction(float friction) {
  friction_ = friction;
  SettingsChanged();
}

void Collider::SetBounciness(float bounciness) {
  bounciness_ = bounciness;
  SettingsChanged();
}

void Collider::SetGroupIndex(int group) {
  groupIndex_ = group;
  SettingsChanged();
}

// The id outlives OnDisable, so a change made while disabled is still flagged in the slot.
void Collider::SettingsChanged() {
  // Until it is attached, its first build reads them all.
  if (id_) Sim().ColliderSettingsChanged(*this);
}

void Collider::Refresh() {
  Sim().RefreshCollider(*this);
}

// This only queues a full rebuild; no fixture exists until the simulation processes the slot.
void Collider::OnEnable() {
  Sim().AttachCollider(*this);
}

// Fixtures go at once, but the slot stays for the next OnEnable to reuse.
void Collider::OnDisable() {
  Sim().DetachCollider(*this);
}

void Collider::Fields(FieldBinder& f) {
  f.Field("isTrigger", &Collider::isTrigger_);
  f.Field("friction", &Collider::friction_);
  f.Field("bounciness", &Collider::bounciness_);
  f.Field("groupIndex", &Collider::groupIndex_);
  f.Field("offset", &Collider::offset);
}
