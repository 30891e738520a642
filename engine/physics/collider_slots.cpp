// Colliders: which body their fixtures go on, building the fixtures from the
// collider's shapes, and following their transform and settings.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "engine/physics/body_waking.h"
#include "engine/physics/box_polygon.h"
#include "engine/physics/physics_simulation.h"

namespace {

RigidBody* OwnerOf(const Collider& c) {
  return c.gameObject().GetComponentInParent<RigidBody>();
}

/// A Box2D shape for one piece; false when the piece is too small.
struct BuiltShape {
  b2CircleShape circle;
  b2PolygonShape polygon;
  bool isCircle = false;
  b2Shape* shape() { return isCircle ? static_cast<b2Shape*>(&circle) : &polygon; }
};

BuiltShape Build(const ColliderShape& piece, const ShapePlacement& at) {
  BuiltShape out;
  if (piece.kind == ColliderShape::Kind::Circle) {
    out.isCircle = true;
    Vec2 c = at.Apply(piece.center);
    out.circle.m_p = {c.x, c.y};
    out.circle.m_radius = piece.radius;
    return out;
  }
  b2Vec2 points[b2_maxPolygonVertices];
  int n = static_cast<int>(piece.points.size());
  for (int i = 0; i < n; ++i) {
    Vec2 p = at.Apply(piece.points[i]);
    points[i] = {p.x, p.y};
  }
  if (!SetBoxPolygon(out.polygon, points, n)) out.polygon.Set(points, n);
  return out;
}

b2Shape::Type TypeOf(const ColliderShape& piece) {
  return piece.kind == ColliderShape::Kind::Circle ? b2Shape::e_circle : b2Shape::e_polygon;
}

/// Overwrites a fixture's shape in place (keeping its contacts).
void Overwrite(b2Fixture& fixture, BuiltShape& built) {
  if (built.isCircle) {
    auto& circle = *static_cast<b2CircleShape*>(fixture.GetShape());
    circle.m_p = built.circle.m_p;
    circle.m_radius = built.circle.m_radius;
  } else {
    *static_cast<b2PolygonShape*>(fixture.GetShape()) = built.polygon;
  }
}

// memcpy, not std::bit_cast: the browser build's standard library has none.
std::uint32_t Bits(float v) {
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}

bool SameBits(float a, float b) {
  return Bits(a) == Bits(b);
}

/// Any of the collider's settings differs from what Box2D was given: one
/// branch for the common case of none (bitwise, so a NaN counts once).
bool SettingsDiffer(const Collider& c, const ColliderSlot& s) {
  return ((Bits(c.friction()) ^ Bits(s.friction)) | (Bits(c.bounciness()) ^ Bits(s.bounciness)) |
          static_cast<std::uint32_t>(c.groupIndex() ^ s.groupIndex) |
          static_cast<std::uint32_t>(c.isTrigger() != s.isTrigger)) != 0;
}

}  // namespace

b2Body* PhysicsSimulation::FixtureBody(const ColliderSlot& s) const {
  return s.bodyId ? bodies_[s.bodyId].body : s.ownBody;
}

void PhysicsSimulation::AttachCollider(Collider& c) {
  if (!c.id_) {
    c.id_ = colliders_.Add();
    ColliderSlot& s = colliders_[c.id_];
    s.component = &c;
    s.id = c.id_;
    s.object = &c.gameObject();
  }
  ColliderSlot& s = colliders_[c.id_];
  if (!s.attached) attachedColliders_.push_back({&s, &c, &c.transform()});
  s.attached = true;
  s.work = FixtureWork::Rebuild;
  collidersChanged_ = true;
}

void PhysicsSimulation::EraseAttached(const ColliderSlot& s) {
  std::erase_if(attachedColliders_, [&](const AttachedCollider& a) { return a.slot == &s; });
  groupsValid_ = false;
}

void PhysicsSimulation::DetachCollider(Collider& c) {
  if (!c.id_) return;
  ColliderSlot& s = colliders_[c.id_];
  if (s.attached) EraseAttached(s);
  s.attached = false;
  s.work = FixtureWork::None;
  DestroyFixtures(s);
  // An empty static body would still cost every step (Box2D walks all its
  // bodies several times a step): it is made again when the collider comes back.
  if (s.ownBody) {
    world_->DestroyBody(s.ownBody);
    s.ownBody = nullptr;
  }
}

void PhysicsSimulation::RemoveCollider(Collider& c) {
  if (!c.id_) return;
  ColliderSlot& s = colliders_[c.id_];
  if (s.attached) EraseAttached(s);
  DestroyFixtures(s);
  if (s.ownBody) world_->DestroyBody(s.ownBody);
  colliders_.Remove(c.id_);
  c.id_ = 0;
}

void PhysicsSimulation::RefreshCollider(Collider& c) {
  if (!c.id_) return;
  ColliderSlot& s = colliders_[c.id_];
  if (s.attached && s.work == FixtureWork::None) s.work = FixtureWork::Refresh;
  collidersChanged_ = true;
}

void PhysicsSimulation::ColliderSettingsChanged(Collider& c) {
  if (!c.id_) return;
  colliders_[c.id_].settingsChanged = true;
  collidersChanged_ = true;
}

void PhysicsSimulation::SettleBody(RigidBody& rb) {
  BodySlot* b = SlotOf(rb);
  if (!b) return;
  ApplyBodySettings(*b, rb);
  for (int id = 1; id <= colliders_.Capacity(); ++id) {
    if (!colliders_.Used(id)) continue;
    ColliderSlot& s = colliders_[id];
    Collider* c = s.component.Get();
    if (!c || !s.attached || s.work == FixtureWork::None || OwnerOf(*c) != &rb) continue;
    bool allowInPlace = s.work == FixtureWork::Refresh;
    s.work = FixtureWork::None;
    Rebuild(id, allowInPlace);
  }
}

void PhysicsSimulation::ReattachColliders() {
  for (int id = 1; id <= colliders_.Capacity(); ++id) {
    if (!colliders_.Used(id)) continue;
    ColliderSlot& s = colliders_[id];
    Collider* c = s.component.Get();
    if (!c || !s.attached) continue;
    RigidBody* owner = OwnerOf(*c);
    if ((owner ? owner->id_ : 0) == s.bodyId) continue;
    s.work = FixtureWork::Rebuild;
    collidersChanged_ = true;
  }
}

void PhysicsSimulation::DestroyFixtures(ColliderSlot& s) {
  if (s.fixtures.empty()) return;
  b2Body* body = FixtureBody(s);
  // Box2D calls EndContact for touching contacts here; the slot still names
  // its body, so the pair counts find their keys.
  for (b2Fixture* f : s.fixtures) body->DestroyFixture(f);
  s.fixtures.clear();
  if (s.bodyId) ApplyMass(bodies_[s.bodyId]);
}

void PhysicsSimulation::Rebuild(int id, bool allowInPlace) {
  ColliderSlot& s = colliders_[id];
  Collider* c = s.component.Get();
  if (!c || !s.attached) {
    DestroyFixtures(s);
    return;
  }
  RigidBody* owner = OwnerOf(*c);
  // A disabled rigid body has no body yet; its colliders wait on a disabled one.
  int bodyId = owner ? EnsureBody(*owner) : 0;
  if (bodyId != s.bodyId) {
    DestroyFixtures(s);
    allowInPlace = false;
    s.bodyId = bodyId;
  }
  if (bodyId && s.ownBody) {
    world_->DestroyBody(s.ownBody);
    s.ownBody = nullptr;
  }
  // Assigned only when it changes: a handle copy costs a reference count.
  GameObject* contactObject = owner ? &owner->gameObject() : &c->gameObject();
  if (s.contactObject.Get() != contactObject) s.contactObject = contactObject;
  s.onBodyObject = owner && &owner->gameObject() == &c->gameObject();

  s.syncedStamp = ChainStamp(c->transform());
  s.parent = c->transform().parent();
  WorldFrame frame = FrameOf(c->transform());
  ShapePlacement at;
  if (bodyId) {
    const GameObject& bodyObject = owner->gameObject();
    if (&bodyObject == &c->gameObject()) {
      s.synced = {{}, 0, frame.scale};
    } else {
      s.synced = RelativeFrame(frame, FrameOf(bodyObject.transform()));
      at = {s.synced.position, s.synced.rotation};
    }
  } else {
    s.synced = frame;
    if (!s.ownBody) {
      b2BodyDef def;
      def.type = b2_staticBody;
      s.ownBody = world_->CreateBody(&def);
    }
  }
  c->ShapesInto(frame.scale, s.pieces);
  const std::size_t usable = MarkUsablePieces(s);
  const bool inPlace = allowInPlace && CanReshapeInPlace(s, *c, usable);
  if (!bodyId) PlaceStaticBody(s, frame, inPlace);
  if (inPlace)
    ReshapeInPlace(s, *c, at);
  else
    MakeFixtures(s, *c, at);
}

void PhysicsSimulation::RescaleStatic(ColliderSlot& s, const Collider& c, const WorldFrame& frame,
                                      StaticGroup* group) {
  // What Rebuild would do for a static collider whose pose and stamps the
  // caller has just read: unless a rigid body on its object or above it now
  // claims it.
  const bool claimed =
      group ? BodyOnObject(s, c) || group->HasBodyAbove(collidersPass_) : OwnerOf(c) != nullptr;
  if (claimed) {
    Rebuild(s.id, true);
    return;
  }
  s.synced = frame;
  c.ShapesInto(frame.scale, s.pieces);
  const bool inPlace = CanReshapeInPlace(s, c, MarkUsablePieces(s));
  PlaceStaticBody(s, frame, inPlace);
  if (inPlace)
    ReshapeInPlace(s, c, {});
  else
    MakeFixtures(s, c, {});
}

bool PhysicsSimulation::BodyOnObject(ColliderSlot& s, const Collider& c) {
  const std::uint64_t made = RigidBody::MadeCount();
  if (s.noBodyAt == made) return false;
  if (c.gameObject().GetComponent<RigidBody>()) return true;
  s.noBodyAt = made;
  return false;
}

void PhysicsSimulation::PlaceStaticBody(ColliderSlot& s, const WorldFrame& frame,
                                        bool reshapedInPlace) {
  const b2Vec2 position{frame.position.x, frame.position.y};
  const float angle = frame.rotation * kDegToRad;
  // An in-place reshape moves the body to where it is after the new shapes
  // are in: when it already stands there, a move before would find the
  // broad-phase boxes of the old shapes as they are (a static body's boxes
  // are only ever made where it stands) and change nothing.
  if (reshapedInPlace && SameBits(s.ownBody->GetPosition().x, position.x) &&
      SameBits(s.ownBody->GetPosition().y, position.y) && SameBits(s.ownBody->GetAngle(), angle))
    return;
  s.ownBody->SetTransform(position, angle);
}

std::size_t PhysicsSimulation::MarkUsablePieces(ColliderSlot& s) {
  // Pieces too small to simulate get no fixture.
  s.usable.resize(s.pieces.size());
  std::size_t usable = 0;
  for (std::size_t i = 0; i < s.pieces.size(); ++i) {
    s.usable[i] = IsUsableShape(s.pieces[i]);
    usable += s.usable[i] ? 1 : 0;
  }
  return usable;
}

bool PhysicsSimulation::CanReshapeInPlace(const ColliderSlot& s, const Collider& c,
                                          std::size_t usable) const {
  if (s.isTrigger != c.isTrigger() || usable != s.fixtures.size()) return false;
  for (std::size_t i = 0, f = 0; i < s.pieces.size(); ++i)
    if (s.usable[i] && s.fixtures[f++]->GetType() != TypeOf(s.pieces[i])) return false;
  return true;
}

void PhysicsSimulation::ReshapeInPlace(ColliderSlot& s, const Collider& c,
                                       const ShapePlacement& at) {
  // Same pieces, new sizes: keep the fixtures and their contacts, so a
  // scale tween does not end and restart every touch.
  for (std::size_t i = 0, f = 0; i < s.pieces.size(); ++i) {
    if (!s.usable[i]) continue;
    BuiltShape built = Build(s.pieces[i], at);
    Overwrite(*s.fixtures[f++], built);
  }
  b2Body* body = FixtureBody(s);
  if (s.bodyId) ApplyMass(bodies_[s.bodyId]);
  // Refreshes the broad-phase boxes of the changed shapes.
  body->SetTransform(body->GetPosition(), body->GetAngle());
  WakeTouching(body);
  WakeReshaped(body);
  ApplyFixtureSettings(s, c);
}

void PhysicsSimulation::MakeFixtures(ColliderSlot& s, const Collider& c, const ShapePlacement& at) {
  DestroyFixtures(s);
  s.isTrigger = c.isTrigger();
  s.friction = c.friction();
  s.bounciness = c.bounciness();
  s.groupIndex = c.groupIndex();
  b2Body* body = FixtureBody(s);
  for (std::size_t i = 0; i < s.pieces.size(); ++i) {
    if (!s.usable[i]) continue;
    BuiltShape built = Build(s.pieces[i], at);
    b2FixtureDef def;
    def.shape = built.shape();
    def.isSensor = c.isTrigger();
    // Triggers add no mass; the body's mass is set from its field anyway.
    def.density = c.isTrigger() ? 0.0f : 1.0f;
    def.friction = c.friction();
    def.restitution = c.bounciness();
    def.filter.groupIndex = static_cast<int16>(c.groupIndex());
    def.userData.pointer = static_cast<uintptr_t>(s.id);
    s.fixtures.push_back(body->CreateFixture(&def));
  }
  if (s.bodyId) ApplyMass(bodies_[s.bodyId]);
  if (body->IsEnabled()) {
    WakeOverlapping(*world_, body);
    WakeReshaped(body);
  }
}

void PhysicsSimulation::WakeReshaped(b2Body* body) {
  // A resting body whose shapes changed would stay as it lies, a grown shape
  // sunk into what it rests on, until something else woke it.
  if (body->GetType() != b2_staticBody && body->IsEnabled()) body->SetAwake(true);
}

void PhysicsSimulation::ApplyFixtureSettings(ColliderSlot& s, const Collider& c) {
  if (c.friction() != s.friction) {
    s.friction = c.friction();
    for (b2Fixture* f : s.fixtures) f->SetFriction(c.friction());
    // Box2D mixes friction into each contact when it starts.
    for (b2Fixture* f : s.fixtures)
      for (b2ContactEdge* e = f->GetBody()->GetContactList(); e; e = e->next)
        if (e->contact->GetFixtureA() == f || e->contact->GetFixtureB() == f)
          e->contact->ResetFriction();
  }
  if (c.bounciness() != s.bounciness) {
    s.bounciness = c.bounciness();
    for (b2Fixture* f : s.fixtures) f->SetRestitution(c.bounciness());
  }
  if (c.groupIndex() != s.groupIndex) {
    s.groupIndex = c.groupIndex();
    for (b2Fixture* f : s.fixtures) {
      b2Filter filter = f->GetFilterData();
      filter.groupIndex = static_cast<int16>(c.groupIndex());
      f->SetFilterData(filter);
    }
  }
}

void PhysicsSimulation::SyncColliders() {
  // Nothing was set on a collider since the last pass and no transform has
  // changed (the write-back leaves no change stamps): the pass would find
  // nothing, unless a collider on an object below its body's must compare
  // where it sits on the body.
  const std::uint64_t latest = Transform::LatestChangeStamp();
  if (!collidersChanged_ && latest == collidersCheckedAt_ && !hasChildShapes_) return;
  ColliderPass pass;
  ++collidersPass_;
  // Cleared first: work that the pass itself marks (a rebuild's new body
  // claiming colliders already passed) makes the next pass a full one.
  const bool changed = collidersChanged_;
  collidersChanged_ = false;
  if (changed || !groupsValid_ || Transform::LatestParentChange() != groupsParentChange_) {
    SyncAllColliders(pass);
    GroupStaticColliders();
    for (StaticGroup& g : staticGroups_) g.checkedAt = latest;
  } else {
    SyncChangedColliders(pass, latest);
  }
  collidersCheckedAt_ = latest;
}

void PhysicsSimulation::SyncAllColliders(ColliderPass& pass) {
  bool childShapes = false;
  for (const AttachedCollider& a : attachedColliders_) {
    SyncCollider(a, pass);
    childShapes = childShapes || (a.slot->bodyId && !a.slot->onBodyObject);
  }
  hasChildShapes_ = childShapes;
}

void PhysicsSimulation::GroupStaticColliders() {
  staticByParent_.clear();
  alwaysChecked_.clear();
  for (std::size_t i = 0; i < attachedColliders_.size(); ++i) {
    const ColliderSlot& s = *attachedColliders_[i].slot;
    if (s.bodyId || !s.parent)
      alwaysChecked_.push_back({i, nullptr, s.onBodyObject ? s.bodyId : 0});
    else
      staticByParent_.emplace_back(s.parent, i);
  }
  // By parent, each group in attach order. The parents' addresses only
  // decide which group is looked at first, not the order of any work.
  std::sort(staticByParent_.begin(), staticByParent_.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? std::less<>{}(a.first, b.first) : a.second < b.second;
  });
  staticGroups_.clear();
  for (std::size_t i = 0; i < staticByParent_.size(); ++i) {
    if (staticGroups_.empty() || staticGroups_.back().parent != staticByParent_[i].first) {
      StaticGroup g;
      g.parent = staticByParent_[i].first;
      g.root = g.parent;
      while (const Transform* up = g.root->parent()) g.root = up;
      g.first = i;
      staticGroups_.push_back(g);
    }
    ++staticGroups_.back().count;
  }
  groupsValid_ = true;
  groupsParentChange_ = Transform::LatestParentChange();
}

void PhysicsSimulation::SyncChangedColliders(ColliderPass& pass, std::uint64_t latest) {
  // No collider was set up and no object got a new parent since the groups
  // were made, so a static collider can only have moved (or scaled) with a
  // change in its parent's subtree or above it. Its parent is alive: it
  // would have been destroyed with its children, detaching them. Nothing
  // is waiting in any slot (collidersChanged_ was not set), so a shape on its
  // body's object can only have changed with its body's chain.
  toCheck_.clear();
  for (const ColliderCheck& check : alwaysChecked_)
    if (!check.shapeBody || !bodies_[check.shapeBody].chainUnchanged) toCheck_.push_back(check);
  const std::size_t always = toCheck_.size();
  for (StaticGroup& g : staticGroups_) {
    const Transform& up = *g.parent;
    const std::uint64_t since = g.checkedAt;
    // Nothing in the parent's whole tree changed: neither its chain nor its subtree.
    if (g.root->SubtreeChangeStamp() <= since) continue;
    g.chain = ChainStamp(up);
    const bool upMoved = g.chain > since;
    if (!upMoved && up.SubtreeChangeStamp() <= since) continue;
    g.checkedAt = latest;
    // Unless the parent's chain moved, only a member changed since the
    // group's last check can have moved: the others were synced then and
    // would find their stamps as they left them.
    for (std::size_t k = g.first; k < g.first + g.count; ++k) {
      const std::size_t i = staticByParent_[k].second;
      if (upMoved || attachedColliders_[i].transform->ChangeStamp() > since)
        toCheck_.push_back({i, &g});
    }
  }
  // The same order as a pass over all of them: Box2D's results depend on
  // the order of the moves and rebuilds.
  if (toCheck_.size() > always)
    std::sort(toCheck_.begin(), toCheck_.end(),
              [](const ColliderCheck& a, const ColliderCheck& b) { return a.index < b.index; });
  for (const ColliderCheck& check : toCheck_)
    SyncCollider(attachedColliders_[check.index], pass, check.group);
}

WorldFrame PhysicsSimulation::ColliderPass::FrameOf(const Transform& t, const Transform* up) {
  if (!up) return ::FrameOf(t);
  if (up != memoParent) {
    memo = MatrixOf(*up);
    memoParent = up;
  }
  return memo.Leaf(t);
}

std::uint64_t PhysicsSimulation::ColliderPass::ChainOf(const Transform& up) {
  if (&up != chainParent) {
    chain = ChainStamp(up);
    chainParent = &up;
  }
  return chain;
}

bool PhysicsSimulation::StaticGroup::HasBodyAbove(std::uint64_t pass) {
  const std::uint64_t made = RigidBody::MadeCount();
  if (noBodyAboveAt == made) return false;
  if (bodyAbovePass != pass) {
    bodyAbove = parent->gameObject().GetComponentInParent<RigidBody>() != nullptr;
    bodyAbovePass = pass;
    noBodyAboveAt = bodyAbove ? kNoStamp : made;
  }
  return bodyAbove;
}

WorldFrame PhysicsSimulation::StaticGroup::FrameOf(const Transform& member) {
  if (matrixChain != chain) {
    matrix = MatrixOf(*parent);
    matrixChain = chain;
  }
  return matrix.Leaf(member);
}

void PhysicsSimulation::SyncCollider(const AttachedCollider& a, ColliderPass& pass,
                                     StaticGroup* group) {
  ColliderSlot& s = *a.slot;
  const Collider& c = *a.collider;
  bool settingsChanged = false;
  if (s.settingsChanged) {
    s.settingsChanged = false;
    settingsChanged = SettingsDiffer(c, s);
  }
  if (settingsChanged && c.isTrigger() != s.isTrigger && s.work == FixtureWork::None)
    s.work = FixtureWork::Rebuild;
  if (s.work != FixtureWork::None) {
    bool allowInPlace = s.work == FixtureWork::Refresh;
    s.work = FixtureWork::None;
    Rebuild(s.id, allowInPlace);
    return;
  }
  if (settingsChanged) ApplyFixtureSettings(s, c);
  const Transform& t = *a.transform;
  if (s.onBodyObject) {
    if (!bodies_[s.bodyId].chainUnchanged && ScaleOf(t) != s.synced.scale) Rebuild(s.id, true);
  } else if (!s.bodyId) {
    const std::uint64_t own = t.ChangeStamp();
    if (own > s.syncedStamp) s.parent = t.parent();
    std::uint64_t stamp = own;
    if (s.parent) stamp = std::max(own, group ? group->chain : pass.ChainOf(*s.parent));
    // Unmoved since the last sync: nothing to compare.
    if (stamp == s.syncedStamp) return;
    s.syncedStamp = stamp;
    WorldFrame f = group ? group->FrameOf(t) : pass.FrameOf(t, s.parent);
    if (f.scale != s.synced.scale) {
      RescaleStatic(s, c, f, group);
    } else if (!f.SamePose(s.synced)) {
      s.synced = f;
      s.ownBody->SetTransform({f.position.x, f.position.y}, f.rotation * kDegToRad);
      WakeTouching(s.ownBody);
    }
  } else if (const RigidBody* rb = bodies_[s.bodyId].component.Get()) {
    WorldFrame rel = RelativeFrame(::FrameOf(t), ::FrameOf(rb->transform()));
    if (!(rel == s.synced)) Rebuild(s.id, true);
  }
}
