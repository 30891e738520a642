#include "engine/physics/physics_simulation.h"

#include <algorithm>
#include <cmath>

namespace {
// A kinematic body moved further than this in one step jumps instead of
// sweeping: Box2D caps a step's travel at 2 m, and a long move is a placement.
constexpr float kTeleportDistance = 1.0f;

b2Vec2 ToB2(Vec2 v) {
  return {v.x, v.y};
}

BodyPose PoseOf(const b2Body& body) {
  b2Vec2 p = body.GetPosition();
  return {{p.x, p.y}, body.GetAngle() * kRadToDeg};
}

/// A transform moved away from where the body last put it. The write-back
/// goes through the transform's local values, so reading it back can differ
/// in the last bits: allow for that (0.1 mm, 0.001°).
bool Moved(const WorldFrame& now, const WorldFrame& synced) {
  return std::abs(now.position.x - synced.position.x) > 1e-4f ||
         std::abs(now.position.y - synced.position.y) > 1e-4f ||
         std::abs(now.rotation - synced.rotation) > 1e-3f;
}

int DepthOf(const GameObject& o) {
  int depth = 0;
  for (const GameObject* p = o.parent(); p; p = p->parent()) ++depth;
  return depth;
}

/// Radians in (-pi, pi], so that a kinematic body turns the short way.
float WrapAngle(float radians) {
  radians = std::remainder(radians, 2.0f * b2_pi);
  return radians;
}

b2BodyType ToB2(RigidBodyType type) {
  return type == RigidBodyType::Kinematic ? b2_kinematicBody : b2_dynamicBody;
}
}  // namespace

PhysicsSimulation::PhysicsSimulation() : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
  world_->SetContactListener(this);
  world_->SetDestructionListener(this);
  b2BodyDef ground;
  ground_ = world_->CreateBody(&ground);
}

PhysicsSimulation::~PhysicsSimulation() = default;

Vec3 PhysicsSimulation::Gravity() const {
  b2Vec2 g = world_->GetGravity();
  return {g.x, g.y, 0};
}

void PhysicsSimulation::SetGravity(Vec3 gravity) {
  world_->SetGravity({gravity.x, gravity.y});
  // Resting bodies would not notice otherwise.
  for (b2Body* b = world_->GetBodyList(); b; b = b->GetNext())
    if (b->GetType() == b2_dynamicBody) b->SetAwake(true);
}

PhysicsStats PhysicsSimulation::Stats() const {
  PhysicsStats s;
  s.bodies = bodies_.Count();
  s.colliders = colliders_.Count();
  s.joints = joints_.Count();
  for (const b2Contact* c = world_->GetContactList(); c; c = c->GetNext())
    if (c->IsTouching()) ++s.touchingContacts;
  for (const b2Body* b = world_->GetBodyList(); b; b = b->GetNext()) {
    ++s.box2dBodies;
    if (b->IsEnabled() && b->IsAwake() && b->GetType() != b2_staticBody) ++s.awakeBodies;
  }
  return s;
}

// ---- bodies ---------------------------------------------------------------

int PhysicsSimulation::EnsureBody(RigidBody& rb) {
  if (rb.id_) return rb.id_;
  int id = bodies_.Add();
  BodySlot& s = bodies_[id];
  s.component = &rb;
  s.raw = &rb;
  s.transform = &rb.transform();
  WorldFrame f = FrameOf(rb.transform());
  b2BodyDef def;
  def.type = ToB2(rb.bodyType);
  def.position = ToB2(f.position);
  def.angle = f.rotation * kDegToRad;
  def.linearVelocity = {rb.pendingVelocity_.x, rb.pendingVelocity_.y};
  def.angularVelocity = rb.pendingAngularVelocity_;
  def.enabled = false;
  def.userData.pointer = static_cast<uintptr_t>(id);
  s.body = world_->CreateBody(&def);
  s.synced = f;
  s.current = s.previous = {f.position, f.rotation};
  s.depth = DepthOf(rb.gameObject());
  s.mass = -1;  // forces the first ApplyBodySettings to set everything
  rb.id_ = id;
  ApplyBodySettings(s, rb);
  bodyOrderDirty_ = true;
  // Colliders already enabled on this object or below it belong to it now.
  ReattachColliders();
  return id;
}

void PhysicsSimulation::EnableBody(RigidBody& rb) {
  int id = EnsureBody(rb);
  BodySlot& s = bodies_[id];
  if (s.body->IsEnabled()) return;
  // It may have been moved while disabled: start from where the transform is.
  WorldFrame f = FrameOf(rb.transform());
  s.body->SetTransform(ToB2(f.position), f.rotation * kDegToRad);
  s.synced = f;
  s.syncedStamp = kNoStamp;
  s.current = s.previous = {f.position, f.rotation};
  s.body->SetEnabled(true);
  // A body disabled while asleep would otherwise hang where it is put back.
  s.body->SetAwake(true);
}

void PhysicsSimulation::DisableBody(RigidBody& rb) {
  if (BodySlot* s = SlotOf(rb)) s->body->SetEnabled(false);
}

void PhysicsSimulation::RemoveBody(RigidBody& rb) {
  int id = rb.id_;
  if (!id) return;
  // Box2D ends the contacts (EndContact, queued) and joints (SayGoodbye)
  // while the collider slots still name this body.
  world_->DestroyBody(bodies_[id].body);
  bodies_.Remove(id);
  rb.id_ = 0;
  bodyOrderDirty_ = true;
  // Colliders that outlive their body become static or join an ancestor's.
  for (int c = 1; c <= colliders_.Capacity(); ++c) {
    if (!colliders_.Used(c) || colliders_[c].bodyId != id) continue;
    colliders_[c].fixtures.clear();
    colliders_[c].bodyId = 0;
    colliders_[c].work = FixtureWork::Rebuild;
    collidersChanged_ = true;
  }
}

b2Body* PhysicsSimulation::BodyOf(const RigidBody& rb) const {
  return rb.id_ ? bodies_[rb.id_].body : nullptr;
}

BodySlot* PhysicsSimulation::SlotOf(const RigidBody& rb) {
  return rb.id_ ? &bodies_[rb.id_] : nullptr;
}

const BodySlot* PhysicsSimulation::SlotOf(const RigidBody& rb) const {
  return rb.id_ ? &bodies_[rb.id_] : nullptr;
}

void PhysicsSimulation::PlaceBody(RigidBody& rb, Vec2 position, float degrees) {
  Transform& t = rb.transform();
  t.SetPosition({position.x, position.y, t.position().z});
  t.SetRotationZ(degrees);
  BodySlot* s = SlotOf(rb);
  if (!s) return;
  Teleport(*s, FrameOf(t));
}

void PhysicsSimulation::Teleport(BodySlot& s, const WorldFrame& frame) {
  s.body->SetTransform(ToB2(frame.position), frame.rotation * kDegToRad);
  s.body->SetAwake(true);
  s.synced = frame;
  s.syncedStamp = kNoStamp;
  s.current = s.previous = {frame.position, frame.rotation};
}

void PhysicsSimulation::ApplyMass(BodySlot& s) {
  if (s.body->GetType() != b2_dynamicBody) return;
  // Shapes have density 1 (triggers 0); scale their mass to the body's.
  s.body->ResetMassData();
  b2MassData md;
  s.body->GetMassData(&md);
  float mass = std::max(s.mass, 1e-4f);
  if (md.mass > 0) md.I *= mass / md.mass;
  md.mass = mass;
  s.body->SetMassData(&md);
}

void PhysicsSimulation::ApplyBodySettings(BodySlot& s, const RigidBody& rb) {
  b2Body& b = *s.body;
  bool massDirty = false;
  if (rb.bodyType != s.type || s.mass < 0) {
    s.type = rb.bodyType;
    b.SetType(ToB2(rb.bodyType));
    massDirty = true;
  }
  if (rb.mass != s.mass) {
    s.mass = rb.mass;
    massDirty = true;
  }
  if (rb.gravityScale != s.gravityScale) b.SetGravityScale(s.gravityScale = rb.gravityScale);
  if (rb.linearDamping != s.linearDamping) b.SetLinearDamping(s.linearDamping = rb.linearDamping);
  if (rb.angularDamping != s.angularDamping)
    b.SetAngularDamping(s.angularDamping = rb.angularDamping);
  if (rb.bullet != s.bullet) b.SetBullet(s.bullet = rb.bullet);
  if (rb.fixedRotation != s.fixedRotation) {
    b.SetFixedRotation(s.fixedRotation = rb.fixedRotation);
    massDirty = true;
  }
  if (massDirty) ApplyMass(s);
}

void PhysicsSimulation::SortBodies() {
  bodyOrder_.clear();
  for (int id = 1; id <= bodies_.Capacity(); ++id)
    if (bodies_.Used(id)) bodyOrder_.push_back(id);
  std::stable_sort(bodyOrder_.begin(), bodyOrder_.end(),
                   [&](int a, int b) { return bodies_[a].depth < bodies_[b].depth; });
  bodyOrderDirty_ = false;
}

// ---- the step -------------------------------------------------------------

void PhysicsSimulation::SyncBodies(float dt) {
  if (bodyOrderDirty_) SortBodies();
  for (int id : bodyOrder_) {
    BodySlot& s = bodies_[id];
    s.chainUnchanged = false;
    if (!s.body->IsEnabled()) continue;
    ApplyBodySettings(s, *s.raw);
    const Transform& t = *s.transform;
    const std::uint64_t stamp = ChainStamp(t);
    s.stepStamp = stamp;
    if (stamp == s.syncedStamp && s.type != RigidBodyType::Kinematic) {
      // Untouched since it last matched the body, and nothing drives it: what
      // the general case below finds, without reading the pose.
      s.chainUnchanged = true;
      if (!s.synced.SamePose(s.synced)) s.syncedStamp = kNoStamp;  // a NaN never matches
      continue;
    }
    const WorldFrame before = s.synced;
    bool moved = false;
    WorldFrame f = before;
    // Untouched since it last matched the body: no need to read its pose.
    s.chainUnchanged = stamp == s.syncedStamp;
    if (stamp != s.syncedStamp) {
      f = FrameOf(t);
      moved = Moved(f, s.synced);
    }
    if (s.type == RigidBodyType::Kinematic)
      DriveKinematic(s, f, moved, dt);
    else if (moved)
      Teleport(s, f);
    // A kinematic body sent to a move target no longer matches its transform.
    const bool matches = moved ? s.synced.SamePose(f) : s.synced.SamePose(before);
    s.syncedStamp = matches ? stamp : kNoStamp;
  }
}

void PhysicsSimulation::DriveKinematic(BodySlot& s, const WorldFrame& frame, bool moved, float dt) {
  b2Body& b = *s.body;
  BodyPose now = PoseOf(b);
  BodyPose target = now;
  KinematicDrive drive = KinematicDrive::None;
  if (s.hasMovePosition || s.hasMoveRotation) {
    if (s.hasMovePosition) target.position = s.movePosition;
    if (s.hasMoveRotation) target.rotation = s.moveRotation;
    s.hasMovePosition = s.hasMoveRotation = false;
    drive = KinematicDrive::MoveTarget;
  } else if (moved) {
    target = {frame.position, frame.rotation};
    drive = KinematicDrive::Transform;
  }
  if (drive == KinematicDrive::None) {
    // The move is over: stop, unless the velocity was set by hand since.
    if (s.drive != KinematicDrive::None) {
      b.SetLinearVelocity({0, 0});
      b.SetAngularVelocity(0);
      s.drive = KinematicDrive::None;
    }
    return;
  }
  Vec2 d = target.position - now.position;
  if (d.Length() > kTeleportDistance) {
    Teleport(s, {target.position, target.rotation, frame.scale});
    if (s.drive != KinematicDrive::None) {
      b.SetLinearVelocity({0, 0});
      b.SetAngularVelocity(0);
    }
    s.drive = KinematicDrive::None;
    return;
  }
  float turn = WrapAngle((target.rotation - now.rotation) * kDegToRad);
  b.SetLinearVelocity({d.x / dt, d.y / dt});
  b.SetAngularVelocity(turn / dt);
  b.SetAwake(true);
  s.drive = drive;
  // The transform already stands where the body will be after the step.
  if (drive == KinematicDrive::Transform) s.synced = frame;
}

void PhysicsSimulation::Step(float dt) {
  world_->Step(dt, PhysicsWorld::kVelocityIterations, PhysicsWorld::kPositionIterations);
}

void PhysicsSimulation::WriteBack() {
  // Bodies go parents first, so a parent is final before the first body
  // below it is written: its inverse holds for all its children.
  ParentInverse& inverse = writeBackInverse_;
  inverse.Forget();
  for (int id : bodyOrder_) {
    BodySlot& s = bodies_[id];
    if (!s.body->IsEnabled()) continue;
    s.previous = s.current;
    s.current = PoseOf(*s.body);
    // A transform-driven kinematic keeps the transform's exact values. Every
    // other body writes, asleep or not, since a parent body's write moves
    // the transforms below it. The writes leave no change stamp, so a body
    // below another is not told its parent moved: one that keeps its values
    // reads its pose again at the next step.
    if (s.drive == KinematicDrive::Transform) {
      if (s.depth > 0) s.syncedStamp = kNoStamp;
      continue;
    }
    Transform& t = *s.transform;
    // x and y of the local position do not depend on z: z stays as it is.
    const Vec2 world = s.current.position;
    const Transform* up = t.parent();
    Vec2 local = world;
    float upRotation = 0;
    if (up && (inverse.Of() == up || inverse.Take(*up))) {
      local = inverse.InverseTransformPoint(world);
      upRotation = inverse.RotationZ();
    } else if (up) {
      local = up->InverseTransformPoint({world.x, world.y, 0}).xy();
      upRotation = up->rotationZ();
    }
    t.SetPoseUnstamped(local.x, local.y, s.current.rotation - upRotation);
    s.synced = {s.current.position, s.current.rotation, {}};
    s.syncedStamp = s.stepStamp;
  }
}
