/*
 * Builds a Box2D world from a StageWorldLayout and puts its ragdoll back at the start on demand.
 * BuildRawStageWorld gives each piece a body, which AddRawPiece fills with fixtures, then chains
 * the bones with joints in layout order. PlaceRawRagdoll finds each bone's start by its index in
 * that order, so it needs the ragdoll layout the world was built from. Stepping the world is left
 * to the caller.
 */
#pragma once
// The stage world of testing/stage_world.h built directly on
// Box2D, the way the engine builds it (a static body per piece, density-1
// shapes scaled to each body's mass, revolute joints from the pivots), for
// comparing the engine's physics phase with a bare Box2D step.

#include <box2d/box2d.h>

#include <memory>
#include <vector>

#include "testing/stage_world.h"

struct RawStageWorld {
  std::unique_ptr<b2World> world;
  // Borrowed pointers: the world owns the bodies. They stay valid when the struct is moved, since
  // the b2World itself stays where it is on the heap.
  std::vector<b2Body*> ragdoll;
};

inline void AddRawPiece(b2Body* body, const PieceLayout& p) {
  b2FixtureDef def;
  def.isSensor = p.trigger;
  def.density = p.trigger ? 0.0f : 1.0f;
  def.friction = 0.4f;
  auto box = [&](b2Vec2 center, b2Vec2 size) {
    b2PolygonShape shape;
    shape.SetAsBox(size.x / 2, size.y / 2, center, 0);
    def.shape = &shape;
    // CreateFixture clones the shape, so the local one may go out of scope and def can serve the
    // next fixture.
    body->CreateFixture(&def);
  };
  auto circle = [&](b2Vec2 center, float radius) {
    b2CircleShape shape;
    shape.m_p = center;
    shape.m_radius = radius;
    def.shape = &shape;
    body->CreateFixture(&def);
  };
  switch (p.kind) {
    case PieceLayout::Kind::Box:
      box({0, 0}, {p.size.x, p.size.y});
      break;
    case PieceLayout::Kind::Circle:
      circle({0, 0}, p.radius);
      break;
    case PieceLayout::Kind::Capsule: {
      // A size of 2 x 5 gives a 2 x 3 box and two circles of radius 1 at y = 1.5 and -1.5, 5 high
      // in all.
      float straight = p.size.y - p.size.x;
      box({0, 0}, {p.size.x, straight});
      circle({0, straight / 2}, p.size.x / 2);
      circle({0, -straight / 2}, p.size.x / 2);
      break;
    }
    case PieceLayout::Kind::Polygon: {
      std::vector<b2Vec2> points;
      for (Vec2 v : p.points) points.push_back({v.x, v.y});
      b2PolygonShape shape;
      shape.Set(points.data(), static_cast<int32>(points.size()));
      def.shape = &shape;
      body->CreateFixture(&def);
      break;
    }
  }
}

inline RawStageWorld BuildRawStageWorld(const StageWorldLayout& w) {
  RawStageWorld raw;
  raw.world = std::make_unique<b2World>(b2Vec2(0, -9.81f));
  for (const PieceLayout& p : w.pieces) {
    b2BodyDef def;
    Vec2 at = w.WorldPosition(p);
    def.position = {at.x, at.y};
    def.angle = p.rotation * kDegToRad;
    AddRawPiece(raw.world->CreateBody(&def), p);
  }
  const RagdollLayout& r = w.ragdoll;
  for (const BoneLayout& b : r.bodies) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = {b.position.x, b.position.y};
    def.bullet = true;
    def.angularDamping = 0.05f;
    b2Body* body = raw.world->CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(b.size.x / 2, b.size.y / 2);
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.density = 1;
    fd.friction = r.friction;
    fd.filter.groupIndex = static_cast<int16>(r.group);
    body->CreateFixture(&fd);
    b2MassData md;
    body->GetMassData(&md);
    // Inertia scales with mass, so this must run before md.mass is overwritten: a 1 x 2 bone
    // weighs 2 at density 1, and a wanted mass of 6 triples md.I.
    md.I *= b.mass / md.mass;
    md.mass = b.mass;
    body->SetMassData(&md);
    if (!raw.ragdoll.empty()) {
      b2RevoluteJointDef jd;
      // Initialize takes the bodies' current angles as the joint's zero, so the limits count from
      // the pose built here.
      jd.Initialize(raw.ragdoll.back(), body, {b.pivot.x, b.pivot.y});
      jd.enableLimit = true;
      jd.lowerAngle = r.lowerAngle * kDegToRad;
      jd.upperAngle = r.upperAngle * kDegToRad;
      raw.world->CreateJoint(&jd);
    }
    raw.ragdoll.push_back(body);
  }
  return raw;
}

inline void PlaceRawRagdoll(RawStageWorld& raw, const RagdollLayout& layout, Vec2 v) {
  for (std::size_t i = 0; i < raw.ragdoll.size(); ++i) {
    Vec2 p = layout.bodies[i].position;
    raw.ragdoll[i]->SetTransform({p.x, p.y}, 0);
    raw.ragdoll[i]->SetLinearVelocity({v.x, v.y});
    raw.ragdoll[i]->SetAngularVelocity(0);
    // A zero velocity does not wake a sleeping body, so it is woken explicitly.
    raw.ragdoll[i]->SetAwake(true);
  }
}
