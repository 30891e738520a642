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

void Collider::Refresh() {
  Sim().RefreshCollider(*this);
}

void Collider::OnEnable() {
  Sim().AttachCollider(*this);
}

void Collider::OnDisable() {
  Sim().DetachCollider(*this);
}

void Collider::Fields(FieldBinder& f) {
  f.Field("isTrigger", &Collider::isTrigger);
  f.Field("friction", &Collider::friction);
  f.Field("bounciness", &Collider::bounciness);
  f.Field("groupIndex", &Collider::groupIndex);
  f.Field("offset", &Collider::offset);
}
