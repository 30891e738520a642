/*
 * Mirrors the running game's physics into a separate b2World. Sync compares the live components
 * with the last signature: a different set rebuilds the world, and the same set only queues
 * closures in changes_. ApplyChanges then runs those closures, PutBackDrifted acts on the drifted_
 * flag, and Step advances the world, in that order within a frame. The mirrored records hold plain
 * pointers to game components and to Box2D objects owned by world_, so they are valid only until
 * the next rebuild or until the game's set changes.
 */
#include "bench/game/raw_game_world.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/engine.h"
#include "engine/physics/body_waking.h"
#include "engine/physics/collider_shape.h"
#include "engine/physics/physics.h"
#include "engine/physics/world_frame.h"

namespace {

// Drift past which the copy's dynamic bodies are put back where the game has them.
constexpr float kDriftPosition = 0.25f;
constexpr float kDriftVelocity = 1.0f;

struct SceneParts {
  std::vector<const Collider*> colliders;
  std::vector<const RigidBody*> bodies;
  std::vector<const HingeJoint*> joints;
};

// Walks depth first, taking an object's components before its children. An inactive object ends
// the walk for its whole subtree. The order is part of what Signature compares, so reordering this
// walk changes signatures.
void Collect(const GameObject& o, SceneParts& parts) {
  if (!o.activeInHierarchy()) return;
  for (auto& c : o.Components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* collider = dynamic_cast<const Collider*>(c.get()))
      parts.colliders.push_back(collider);
    else if (auto* body = dynamic_cast<const RigidBody*>(c.get()))
      parts.bodies.push_back(body);
    else if (auto* joint = dynamic_cast<const HingeJoint*>(c.get()))
      parts.joints.push_back(joint);
  }
  for (int i = 0; i < o.ChildCount(); ++i) Collect(o.Child(i), parts);
}

SceneParts CollectAll(const Engine& engine) {
  SceneParts parts;
  for (auto& scene : engine.Scenes())
    for (int i = 0; i < scene->RootCount(); ++i) Collect(scene->Root(i), parts);
  return parts;
}

b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}

/// A Box2D shape for one piece, placed on its body.
struct PlacedShape {
  b2CircleShape circle;
  b2PolygonShape polygon;
  bool isCircle = false;
  b2Shape* shape() { return isCircle ? static_cast<b2Shape*>(&circle) : &polygon; }
};

// Bakes the pose into the shape's own coordinates, because a Box2D fixture has no transform of its
// own. With at at position (2, 3) and rotation 180, the point (1, 0) turns to (-1, 0) and lands on
// (1, 3).
PlacedShape Place(const ColliderShape& piece, const WorldFrame& at) {
  auto place = [&](Vec2 p) { return ToB2(at.position + RotateDegrees(p, at.rotation)); };
  PlacedShape out;
  if (piece.kind == ColliderShape::Kind::Circle) {
    out.isCircle = true;
    out.circle.m_p = place(piece.center);
    out.circle.m_radius = piece.radius;
    return out;
  }
  b2Vec2 points[b2_maxPolygonVertices];
  const int n = static_cast<int>(piece.points.size());
  for (int i = 0; i < n; ++i) points[i] = place(piece.points[i]);
  out.polygon.Set(points, n);
  return out;
}

b2Fixture* AddShape(b2Body* body, const ColliderShape& piece, const WorldFrame& at,
                    const Collider& c) {
  PlacedShape placed = Place(piece, at);
  b2FixtureDef def;
  def.shape = placed.shape();
  def.isSensor = c.isTrigger();
  // A trigger adds no mass to its body. The density of 1 for the others only sets how mass is
  // spread; ScaleMass sets the total.
  def.density = c.isTrigger() ? 0.0f : 1.0f;
  def.friction = c.friction();
  def.restitution = c.bounciness();
  def.filter.groupIndex = static_cast<int16>(c.groupIndex());
  // CreateFixture clones the shape, so the local placed may go out of scope.
  return body->CreateFixture(&def);
}

/// Overwrites a fixture's shape in place, keeping its contacts (as the
/// engine does when only the size of a collider's pieces changed).
void Overwrite(b2Fixture& fixture, PlacedShape& placed) {
  if (placed.isCircle) {
    auto& circle = *static_cast<b2CircleShape*>(fixture.GetShape());
    circle.m_p = placed.circle.m_p;
    circle.m_radius = placed.circle.m_radius;
  } else {
    *static_cast<b2PolygonShape*>(fixture.GetShape()) = placed.polygon;
  }
}

b2Shape::Type TypeOf(const ColliderShape& piece) {
  return piece.kind == ColliderShape::Kind::Circle ? b2Shape::e_circle : b2Shape::e_polygon;
}

// The result can be shorter than the collider's own list, even empty, so fixture counts must be
// compared with this list.
std::vector<ColliderShape> UsablePieces(const Collider& c, Vec2 scale) {
  std::vector<ColliderShape> pieces = c.Shapes(scale);
  std::erase_if(pieces, [](const ColliderShape& p) { return !IsUsableShape(p); });
  return pieces;
}

// Sets the body's total mass and scales its inertia by the same factor. Shapes giving mass 4 and
// inertia 2, with a wanted mass of 1, end at inertia 0.5. ResetMassData comes first so that the
// factor is taken from the fixtures and not from a mass set earlier. The floor of 1e-4 keeps a
// zero or negative mass out of Box2D.
void ScaleMass(b2Body* body, float mass) {
  if (body->GetType() != b2_dynamicBody) return;
  body->ResetMassData();
  b2MassData md;
  body->GetMassData(&md);
  mass = std::max(mass, 1e-4f);
  if (md.mass > 0) md.I *= mass / md.mass;
  md.mass = mass;
  body->SetMassData(&md);
}

}  // namespace

// The addresses are only compared, never followed. Adding, removing, enabling or reordering a
// component changes the list; a new pose, size or friction does not.
std::vector<const void*> RawGameWorld::Signature() const {
  SceneParts parts = CollectAll(engine_);
  std::vector<const void*> out(parts.colliders.begin(), parts.colliders.end());
  out.insert(out.end(), parts.bodies.begin(), parts.bodies.end());
  out.insert(out.end(), parts.joints.begin(), parts.joints.end());
  return out;
}

// Returns the body already made for rb, or makes one from the game's present pose and velocity.
// Colliders and joints can therefore ask for a body without making a second one.
b2Body* RawGameWorld::BodyFor(const RigidBody& rb) {
  for (const Mirrored& m : bodies_)
    if (m.component == &rb) return m.body;
  WorldFrame f = FrameOf(rb.transform());
  b2BodyDef def;
  def.type = rb.isKinematic() ? b2_kinematicBody : b2_dynamicBody;
  def.position = ToB2(f.position);
  def.angle = f.rotation * kDegToRad;
  def.linearVelocity = ToB2(rb.velocity().xy());
  def.angularVelocity = rb.angularVelocity();
  def.gravityScale = rb.gravityScale;
  def.linearDamping = rb.linearDamping;
  def.angularDamping = rb.angularDamping;
  def.bullet = rb.bullet;
  def.fixedRotation = rb.fixedRotation;
  b2Body* body = world_->CreateBody(&def);
  bodies_.push_back({&rb, body});
  return body;
}

WorldFrame RawGameWorld::FrameOnBody(const MirroredCollider& m) const {
  const Transform& t = m.component->transform();
  WorldFrame frame = FrameOf(t);
  // A collider on the body's own object gets an exact zero pose, so the body's motion never looks
  // like a change of shape. Only the scale can differ.
  if (&m.owner->gameObject() == &m.component->gameObject()) return {{}, 0, frame.scale};
  return RelativeFrame(frame, FrameOf(m.owner->transform()));
}

void RawGameWorld::AddCollider(const Collider& c) {
  const RigidBody* owner = c.gameObject().GetComponentInParent<RigidBody>();
  // Nothing is mirrored for a disabled body. Enabling it adds it to the signature, which brings a
  // rebuild.
  if (owner && !owner->isActiveAndEnabled()) return;
  MirroredCollider m;
  m.component = &c;
  m.owner = owner;
  // For a static collider this stays the identity: its body carries the pose, and the shapes sit
  // at the body's origin.
  WorldFrame at;
  if (owner) {
    m.body = BodyFor(*owner);
    m.synced = FrameOnBody(m);
    at = {m.synced.position, m.synced.rotation};
  } else {
    m.synced = FrameOf(c.transform());
    b2BodyDef def;
    def.position = ToB2(m.synced.position);
    def.angle = m.synced.rotation * kDegToRad;
    m.body = world_->CreateBody(&def);
  }
  for (const ColliderShape& piece : UsablePieces(c, m.synced.scale))
    m.fixtures.push_back(AddShape(m.body, piece, at, c));
  colliders_.push_back(std::move(m));
}

// Works out the pieces, the frame and the mass now, during Sync, so that the queued closure is
// left with mainly Box2D work. The closure keeps a reference to m, so colliders_ must not grow or
// shrink before ApplyChanges has run.
void RawGameWorld::Reshape(MirroredCollider& m, Vec2 scale) {
  ++reshapes_;
  const Collider& c = *m.component;
  const WorldFrame at = m.owner ? WorldFrame{m.synced.position, m.synced.rotation} : WorldFrame{};
  const float mass = m.owner ? m.owner->mass : 0.0f;
  changes_.push_back([this, &m, &c, at, mass, pieces = UsablePieces(c, scale)] {
    // Fixtures can be overwritten only when the count and each type match. One polygon becoming
    // two, or a circle becoming a polygon, takes the other branch.
    bool inPlace = pieces.size() == m.fixtures.size();
    for (std::size_t i = 0; inPlace && i < pieces.size(); ++i)
      inPlace = m.fixtures[i]->GetType() == TypeOf(pieces[i]);
    if (inPlace) {
      for (std::size_t i = 0; i < pieces.size(); ++i) {
        PlacedShape placed = Place(pieces[i], at);
        Overwrite(*m.fixtures[i], placed);
      }
      // Refreshes the broad-phase boxes of the changed shapes.
      m.body->SetTransform(m.body->GetPosition(), m.body->GetAngle());
      WakeTouching(m.body);
    } else {
      // Destroying a fixture destroys its contacts, so neighbours can no longer be found through
      // them and are looked up by overlap below.
      for (b2Fixture* f : m.fixtures) m.body->DestroyFixture(f);
      m.fixtures.clear();
      for (const ColliderShape& piece : pieces)
        m.fixtures.push_back(AddShape(m.body, piece, at, c));
      WakeOverlapping(*world_, m.body);
    }
    if (m.owner) {
      // Overwriting a shape leaves the old inertia, and creating a fixture with density resets the
      // mass, so both branches need this.
      ScaleMass(m.body, mass);
      // A resting body whose shapes changed would stay sunk into what it rests on.
      m.body->SetAwake(true);
    }
  });
}

// Compares the collider's present frame with synced and queues work only when they differ. A
// collider on a body is watched relative to that body, a static one in the world.
void RawGameWorld::FollowCollider(MirroredCollider& m) {
  if (m.owner) {
    WorldFrame onBody = FrameOnBody(m);
    if (onBody == m.synced) return;
    m.synced = onBody;
    Reshape(m, onBody.scale);
    return;
  }
  WorldFrame f = FrameOf(m.component->transform());
  if (f == m.synced) return;
  const bool resized = f.scale != m.synced.scale;
  if (!f.SamePose(m.synced)) ++staticMoves_;
  m.synced = f;
  changes_.push_back([&m, position = ToB2(f.position), angle = f.rotation * kDegToRad, resized] {
    m.body->SetTransform(position, angle);
    // A resize queues Reshape right after this move, and that closure does the waking at the new
    // size.
    if (!resized) WakeTouching(m.body);
  });
  if (resized) Reshape(m, f.scale);
}

// Bodies come first, then shapes, masses and joints. The masses wait for the last fixture because
// each CreateFixture with density recomputes its body's mass.
void RawGameWorld::Rebuild() {
  ++rebuilds_;
  bodies_.clear();
  colliders_.clear();
  Vec3 g = Physics::Gravity();
  world_ = std::make_unique<b2World>(b2Vec2(g.x, g.y));
  b2BodyDef groundDef;
  // Stands in as the other end of a hinge with no connected body. It is included in bodyCount.
  b2Body* ground = world_->CreateBody(&groundDef);
  SceneParts parts = CollectAll(engine_);
  for (const RigidBody* rb : parts.bodies) BodyFor(*rb);
  for (const Collider* c : parts.colliders) AddCollider(*c);
  for (const Mirrored& m : bodies_) ScaleMass(m.body, m.component->mass);
  for (const HingeJoint* j : parts.joints) {
    const RigidBody* own = j->GetComponent<RigidBody>();
    const RigidBody* other = j->connectedBody.Get();
    // Box2D does not allow a joint from a body to itself.
    if (!own || own == other) continue;
    WorldFrame frameB = FrameOf(own->transform());
    WorldFrame frameA = other ? FrameOf(other->transform()) : WorldFrame{};
    Vec2 pivot = own->transform().TransformPoint({j->anchor.x, j->anchor.y, 0}).xy();
    b2RevoluteJointDef def;
    def.bodyA = other ? BodyFor(*other) : ground;
    def.bodyB = BodyFor(*own);
    def.localAnchorA = ToB2(ToLocal(frameA, pivot));
    def.localAnchorB = ToB2(ToLocal(frameB, pivot));
    // Makes the present relative rotation the joint's zero angle. With own at 30 degrees and other
    // at 10, zero means 20 degrees apart, and limits of -15 and 15 allow 5 to 35.
    def.referenceAngle = (frameB.rotation - frameA.rotation) * kDegToRad;
    def.enableLimit = j->useLimits;
    // Box2D requires lower not above upper, so limits given as 30 and -30 are put in order.
    def.lowerAngle = std::min(j->lowerAngle, j->upperAngle) * kDegToRad;
    def.upperAngle = std::max(j->lowerAngle, j->upperAngle) * kDegToRad;
    def.collideConnected = j->enableCollision;
    world_->CreateJoint(&def);
  }
}

void RawGameWorld::Sync() {
  changes_.clear();
  std::vector<const void*> now = Signature();
  if (!world_ || now != signature_) {
    signature_ = std::move(now);
    Rebuild();
    // The new world was built from the present state, so the queue stays empty this frame.
    return;
  }
  bool drifted = false;
  for (const Mirrored& m : bodies_) {
    const RigidBody& rb = *m.component;
    if (rb.isKinematic()) {
      WorldFrame f = FrameOf(rb.transform());
      // Kinematic bodies are set to the game's pose each time, so they take no part in the drift
      // test.
      changes_.push_back([body = m.body, position = ToB2(f.position),
                          angle = f.rotation * kDegToRad, velocity = ToB2(rb.velocity().xy())] {
        body->SetTransform(position, angle);
        body->SetLinearVelocity(velocity);
      });
      continue;
    }
    b2Vec2 p = m.body->GetPosition(), v = m.body->GetLinearVelocity();
    Vec2 gp = rb.position().xy(), gv = rb.velocity().xy();
    // An offset of (0.2, 0.2) is about 0.28 long and counts as drift. One such body is enough to
    // flag the whole world.
    if (std::hypot(p.x - gp.x, p.y - gp.y) > kDriftPosition ||
        std::hypot(v.x - gv.x, v.y - gv.y) > kDriftVelocity)
      drifted = true;
  }
  for (MirroredCollider& m : colliders_) FollowCollider(m);
  drifted_ = drifted;
}

// Puts back all dynamic bodies, not just the one that drifted, so they keep the game's positions
// relative to each other.
void RawGameWorld::PutBackDrifted() {
  if (!drifted_) return;
  drifted_ = false;
  for (const Mirrored& m : bodies_) {
    const RigidBody& rb = *m.component;
    if (rb.isKinematic()) continue;
    m.body->SetTransform(ToB2(rb.position().xy()), rb.rotation() * kDegToRad);
    m.body->SetLinearVelocity(ToB2(rb.velocity().xy()));
    m.body->SetAngularVelocity(rb.angularVelocity());
    // Comes last because setting a nonzero velocity wakes a body, and putting it to sleep clears
    // its velocities.
    m.body->SetAwake(!rb.IsSleeping());
  }
}

int RawGameWorld::awakeCount() const {
  int n = 0;
  if (!world_) return n;
  for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    if (b->IsAwake() && b->GetType() != b2_staticBody) ++n;
  return n;
}

// Box2D also lists pairs whose bounding boxes merely overlap, hence the IsTouching test.
int RawGameWorld::touchingContacts() const {
  int n = 0;
  if (!world_) return n;
  for (const b2Contact* c = world_->GetContactList(); c; c = c->GetNext())
    if (c->IsTouching()) ++n;
  return n;
}

// Runs in queued order, so a static prop moves before it is reshaped. The queue is emptied by the
// next Sync, not here.
void RawGameWorld::ApplyChanges() {
  for (const std::function<void()>& change : changes_) change();
}

// Needs an earlier Sync, which creates world_.
void RawGameWorld::Step(float dt) {
  world_->Step(dt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
}
