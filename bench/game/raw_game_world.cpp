#include "bench/game/raw_game_world.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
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

void AddShape(b2Body* body, const ColliderShape& piece, WorldFrame at, const Collider& c) {
  auto place = [&](Vec2 p) { return ToB2(at.position + RotateDegrees(p, at.rotation)); };
  b2CircleShape circle;
  b2PolygonShape polygon;
  b2FixtureDef def;
  if (piece.kind == ColliderShape::Kind::Circle) {
    circle.m_p = place(piece.center);
    circle.m_radius = piece.radius;
    def.shape = &circle;
  } else {
    b2Vec2 points[b2_maxPolygonVertices];
    const int n = static_cast<int>(piece.points.size());
    for (int i = 0; i < n; ++i) points[i] = place(piece.points[i]);
    polygon.Set(points, n);
    def.shape = &polygon;
  }
  def.isSensor = c.isTrigger;
  def.density = c.isTrigger ? 0.0f : 1.0f;
  def.friction = c.friction;
  def.restitution = c.bounciness;
  def.filter.groupIndex = static_cast<int16>(c.groupIndex);
  body->CreateFixture(&def);
}

void ScaleMass(b2Body* body, float mass) {
  if (body->GetType() != b2_dynamicBody) return;
  b2MassData md;
  body->GetMassData(&md);
  mass = std::max(mass, 1e-4f);
  if (md.mass > 0) md.I *= mass / md.mass;
  md.mass = mass;
  body->SetMassData(&md);
}

}  // namespace

std::vector<const void*> RawGameWorld::Signature() const {
  SceneParts parts = CollectAll(engine_);
  std::vector<const void*> out(parts.colliders.begin(), parts.colliders.end());
  out.insert(out.end(), parts.bodies.begin(), parts.bodies.end());
  out.insert(out.end(), parts.joints.begin(), parts.joints.end());
  return out;
}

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

void RawGameWorld::Rebuild() {
  ++rebuilds_;
  bodies_.clear();
  Vec3 g = Physics::Gravity();
  world_ = std::make_unique<b2World>(b2Vec2(g.x, g.y));
  b2BodyDef groundDef;
  b2Body* ground = world_->CreateBody(&groundDef);
  SceneParts parts = CollectAll(engine_);
  for (const RigidBody* rb : parts.bodies) BodyFor(*rb);
  for (const Collider* c : parts.colliders) {
    const RigidBody* owner = c->gameObject().GetComponentInParent<RigidBody>();
    if (owner && !owner->isActiveAndEnabled()) continue;
    WorldFrame frame = FrameOf(c->transform());
    WorldFrame at;
    b2Body* body = nullptr;
    if (owner) {
      body = BodyFor(*owner);
      if (&owner->gameObject() != &c->gameObject())
        at = RelativeFrame(frame, FrameOf(owner->transform()));
    } else {
      b2BodyDef def;
      def.position = ToB2(frame.position);
      def.angle = frame.rotation * kDegToRad;
      body = world_->CreateBody(&def);
    }
    for (const ColliderShape& piece : c->Shapes(frame.scale))
      if (IsUsableShape(piece)) AddShape(body, piece, at, *c);
  }
  for (const Mirrored& m : bodies_) ScaleMass(m.body, m.component->mass);
  for (const HingeJoint* j : parts.joints) {
    const RigidBody* own = j->GetComponent<RigidBody>();
    const RigidBody* other = j->connectedBody.Get();
    if (!own || own == other) continue;
    WorldFrame frameB = FrameOf(own->transform());
    WorldFrame frameA = other ? FrameOf(other->transform()) : WorldFrame{};
    Vec2 pivot = own->transform().TransformPoint({j->anchor.x, j->anchor.y, 0}).xy();
    b2RevoluteJointDef def;
    def.bodyA = other ? BodyFor(*other) : ground;
    def.bodyB = BodyFor(*own);
    def.localAnchorA = ToB2(ToLocal(frameA, pivot));
    def.localAnchorB = ToB2(ToLocal(frameB, pivot));
    def.referenceAngle = (frameB.rotation - frameA.rotation) * kDegToRad;
    def.enableLimit = j->useLimits;
    def.lowerAngle = std::min(j->lowerAngle, j->upperAngle) * kDegToRad;
    def.upperAngle = std::max(j->lowerAngle, j->upperAngle) * kDegToRad;
    def.collideConnected = j->enableCollision;
    world_->CreateJoint(&def);
  }
}

void RawGameWorld::Sync() {
  std::vector<const void*> now = Signature();
  if (!world_ || now != signature_) {
    signature_ = std::move(now);
    Rebuild();
    return;
  }
  bool drifted = false;
  for (const Mirrored& m : bodies_) {
    const RigidBody& rb = *m.component;
    if (rb.isKinematic()) {
      WorldFrame f = FrameOf(rb.transform());
      m.body->SetTransform(ToB2(f.position), f.rotation * kDegToRad);
      m.body->SetLinearVelocity(ToB2(rb.velocity().xy()));
      continue;
    }
    b2Vec2 p = m.body->GetPosition(), v = m.body->GetLinearVelocity();
    Vec2 gp = rb.position().xy(), gv = rb.velocity().xy();
    if (std::hypot(p.x - gp.x, p.y - gp.y) > kDriftPosition ||
        std::hypot(v.x - gv.x, v.y - gv.y) > kDriftVelocity)
      drifted = true;
  }
  if (!drifted) return;
  for (const Mirrored& m : bodies_) {
    const RigidBody& rb = *m.component;
    if (rb.isKinematic()) continue;
    m.body->SetTransform(ToB2(rb.position().xy()), rb.rotation() * kDegToRad);
    m.body->SetLinearVelocity(ToB2(rb.velocity().xy()));
    m.body->SetAngularVelocity(rb.angularVelocity());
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

void RawGameWorld::Step(float dt) {
  world_->Step(dt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
}
