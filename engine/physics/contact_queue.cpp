// Contacts: Box2D's begin/end of touching fixture pairs become trigger
// enter/exit per (body, trigger) and collision enter per collider pair, queued
// in Box2D's order and dispatched after the step.
#include "engine/physics/physics_simulation.h"

namespace {

// The user data holds a collider slot id. Ids start at 1, so 0 means the fixture belongs to no
// collider.
int ColliderIdOf(b2Fixture* f) {
  return static_cast<int>(f->GetUserData().pointer);
}

// The order of the halves matters: PairKey(1, 2) is 0x100000002, while PairKey(2, 1) is
// 0x200000001.
std::uint64_t PairKey(std::uint32_t high, std::uint32_t low) {
  return (static_cast<std::uint64_t>(high) << 32) | low;
}

Vec3 To3(Vec2 v) {
  return {v.x, v.y, 0};
}

}  // namespace

void PhysicsSimulation::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  int a = ColliderIdOf(fa), b = ColliderIdOf(fb);
  if (!a || !b) return;
  if (fa->IsSensor() || fb->IsSensor()) {
    // When both fixtures are sensors, each is the trigger for the other, so two pairs are counted.
    if (fa->IsSensor()) TriggerChange(a, b, +1);
    if (fb->IsSensor()) TriggerChange(b, a, +1);
    return;
  }
  CollisionChange(contact, a, b, +1);
}

void PhysicsSimulation::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  int a = ColliderIdOf(fa), b = ColliderIdOf(fb);
  if (!a || !b) return;
  if (fa->IsSensor() || fb->IsSensor()) {
    if (fa->IsSensor()) TriggerChange(a, b, -1);
    if (fb->IsSensor()) TriggerChange(b, a, -1);
    return;
  }
  CollisionChange(contact, a, b, -1);
}

// Keeps the number of touching fixture pairs and queues an event only when it leaves or returns to
// zero. Bodies get even keys and bodiless colliders odd ones, so body 3 (6) and static collider 3
// (7) cannot be mixed up.
void PhysicsSimulation::TriggerChange(int triggerId, int enteringId, int delta) {
  const ColliderSlot& trigger = colliders_[triggerId];
  const ColliderSlot& entering = colliders_[enteringId];
  // A body counts once however many of its shapes are inside.
  std::uint32_t enteringKey = entering.bodyId ? static_cast<std::uint32_t>(entering.bodyId) * 2
                                              : static_cast<std::uint32_t>(enteringId) * 2 + 1;
  std::uint64_t key = PairKey(enteringKey, static_cast<std::uint32_t>(triggerId));
  // For a body with two shapes passing through, the count runs 1, 2, 1, 0: enter at the first,
  // exit at the last.
  const int count = triggerPairs_.Add(key, delta);
  bool enter = delta > 0 && count == 1;
  bool exit = delta < 0 && count == 0;
  if (!enter && !exit) return;
  ContactEvent e;
  e.kind = enter ? ContactEventKind::TriggerEnter : ContactEventKind::TriggerExit;
  // The entering side is told on its body's object, the trigger on its own. Velocities stay empty
  // because Deliver reads them only for collisions.
  e.a = {entering.contactObject, entering.contactObject, entering.object, {}};
  e.b = {trigger.object, trigger.contactObject, trigger.object, {}};
  queue_.push_back(std::move(e));
}

void PhysicsSimulation::CollisionChange(b2Contact* contact, int a, int b, int delta) {
  // The smaller id goes first, so begin and end reach the same key whichever fixture Box2D calls
  // A.
  std::uint64_t key = a < b ? PairKey(a, b) : PairKey(b, a);
  const int count = collisionPairs_.Add(key, delta);
  // Ends only lower the count, so that a later touch can count as an enter again; they queue
  // nothing.
  bool enter = delta > 0 && count == 1;
  if (!enter) return;
  const ColliderSlot& sa = colliders_[a];
  const ColliderSlot& sb = colliders_[b];
  ContactEvent e;
  e.kind = ContactEventKind::CollisionEnter;
  b2WorldManifold manifold;
  contact->GetWorldManifold(&manifold);
  int points = contact->GetManifold()->pointCount;
  // With two contact points the middle is reported: points at x = 0 and x = 1 give 0.5.
  b2Vec2 p = points == 2 ? 0.5f * (manifold.points[0] + manifold.points[1]) : manifold.points[0];
  e.point = {p.x, p.y};
  e.normal = {manifold.normal.x, manifold.normal.y};
  // Read inside the callback because the solver will have changed the velocities by the time the
  // queue is dispatched.
  b2Vec2 va = contact->GetFixtureA()->GetBody()->GetLinearVelocityFromWorldPoint(p);
  b2Vec2 vb = contact->GetFixtureB()->GetBody()->GetLinearVelocityFromWorldPoint(p);
  e.a = {sa.contactObject, sa.contactObject, sa.object, {va.x, va.y}};
  e.b = {sb.contactObject, sb.contactObject, sb.object, {vb.x, vb.y}};
  queue_.push_back(std::move(e));
}

void PhysicsSimulation::DispatchContacts() {
  // Handlers may queue more (a deactivated object ends its contacts); those
  // are delivered in this pass too, after what was already queued.
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    // A copy, since a handler that queues more can make the vector reallocate under a reference.
    ContactEvent e = queue_[i];
    // The stored normal runs from a to b. It is reversed for a, so each receiver gets one pointing
    // towards itself.
    Deliver(e, e.a, e.b, e.normal * -1.0f);
    Deliver(e, e.b, e.a, e.normal);
  }
  queue_.clear();
}

void PhysicsSimulation::Deliver(const ContactEvent& e, const ContactSide& to,
                                const ContactSide& other, Vec2 normal) {
  // Handles are resolved only now, as either object may have gone since the event was queued.
  GameObject* receiver = to.receiver.Get();
  if (!receiver || !receiver->activeInHierarchy()) return;
  if (!other.contactObject || !other.colliderObject) return;
  ContactInfo info;
  info.gameObject = other.contactObject.Get();
  info.collider = other.colliderObject.Get();
  if (e.kind == ContactEventKind::CollisionEnter) {
    info.point = To3(e.point);
    info.normal = To3(normal);
    // A receiver moving at (3, 0) into something at rest is given (-3, 0).
    info.relativeVelocity = To3(other.velocity - to.velocity);
  }
  // By index: a handler may add components to the receiver.
  for (std::size_t i = 0; i < receiver->Components().size(); ++i) {
    Component* c = receiver->Components()[i].get();
    if (!c->IsAlive() || !c->isActiveAndEnabled()) continue;
    switch (e.kind) {
      case ContactEventKind::TriggerEnter:
        c->OnTriggerEnter(info);
        break;
      case ContactEventKind::TriggerExit:
        c->OnTriggerExit(info);
        break;
      case ContactEventKind::CollisionEnter:
        c->OnCollisionEnter(info);
        break;
    }
    // The handler just called may have deactivated the receiver or destroyed the other side; the
    // remaining components are then not told.
    if (!receiver->activeInHierarchy()) return;
    if (!other.contactObject || !other.colliderObject) return;
  }
}
