#pragma once
// The physics scenes shared by the physics tests and the physics benchmark: a
// five-body ragdoll (a fish: a main body and four bones in a chain, hinged,
// sharing a negative collision group) and a stage-sized world around it. The
// layout is data, so that the benchmark builds the very same world directly
// on Box2D as well.

#include <string>
#include <vector>

#include "engine/physics/physics.h"

struct PieceLayout {
  enum class Kind { Box, Circle, Capsule, Polygon };
  Kind kind = Kind::Box;
  /// Index into StageWorldLayout::stageOrigins, or -1 for a root object.
  int stage = -1;
  /// Relative to the stage origin (world for root pieces).
  Vec2 position;
  float rotation = 0;  // degrees
  Vec2 size{1, 1};     // box and capsule (capsules are vertical)
  float radius = 0.5f;
  std::vector<Vec2> points;
  bool trigger = false;

  static PieceLayout Make(Kind kind, int stage, Vec2 position, float rotation = 0,
                          Vec2 size = {1, 1}) {
    PieceLayout p;
    p.kind = kind;
    p.stage = stage;
    p.position = position;
    p.rotation = rotation;
    p.size = size;
    return p;
  }
};

struct BoneLayout {
  /// World position of the body's centre; boxes of this size.
  Vec2 position;
  Vec2 size;
  float mass = 1;
  /// World pivot of the hinge to the previous body (unused for the main body).
  Vec2 pivot;
};

struct RagdollLayout {
  /// [0] is the main body; the others are its children, each hinged to the one before.
  std::vector<BoneLayout> bodies;
  float lowerAngle = -30, upperAngle = 30;
  int group = -1;
  float friction = 0.4f;
};

inline RagdollLayout FishRagdoll(Vec2 at) {
  RagdollLayout r;
  r.bodies.push_back({at, {0.8f, 0.4f}, 1.0f, {}});
  for (int i = 0; i < 4; ++i) {
    float x = 0.55f + 0.35f * static_cast<float>(i);
    // Neighbours overlap at the pivot, as the fish's bones do.
    r.bodies.push_back({at + Vec2{x, 0}, {0.45f, 0.25f}, 0.3f, at + Vec2{x - 0.175f, 0}});
  }
  return r;
}

struct StageWorldLayout {
  std::vector<Vec2> stageOrigins;
  std::vector<PieceLayout> pieces;
  RagdollLayout ragdoll;
  /// The ragdoll is put back at its start with this velocity every flingEvery steps.
  Vec2 flingVelocity{14, 4};
  int flingEvery = 150;

  Vec2 WorldPosition(const PieceLayout& p) const {
    return p.stage < 0 ? p.position : stageOrigins[p.stage] + p.position;
  }
};

/// An arena of 4 walls and 3 stages of 17 pieces (boxes, circles, capsules,
/// polygons, two triggers each) with the fish above the first: 60 colliders.
inline StageWorldLayout StageWorld() {
  using K = PieceLayout::Kind;
  StageWorldLayout w;
  w.stageOrigins = {{-18, 0}, {0, 0}, {18, 0}};
  w.pieces.push_back(PieceLayout::Make(K::Box, -1, {0, -1}, 0, {64, 2}));
  w.pieces.push_back(PieceLayout::Make(K::Box, -1, {0, 33}, 0, {64, 2}));
  w.pieces.push_back(PieceLayout::Make(K::Box, -1, {-31, 16}, 0, {2, 36}));
  w.pieces.push_back(PieceLayout::Make(K::Box, -1, {31, 16}, 0, {2, 36}));
  for (int s = 0; s < 3; ++s) {
    w.pieces.push_back(PieceLayout::Make(K::Box, s, {0, 3}, 0, {8, 0.8f}));
    for (int k = 0; k < 5; ++k) {
      PieceLayout c = PieceLayout::Make(K::Circle, s, {-3.0f + 1.5f * k, 8.0f + (k % 2)});
      c.radius = 0.5f;
      w.pieces.push_back(c);
    }
    for (int k = 0; k < 3; ++k)
      w.pieces.push_back(PieceLayout::Make(K::Box, s, {-3.0f + 3.0f * k, 13}, 20, {1.5f, 0.4f}));
    w.pieces.push_back(PieceLayout::Make(K::Capsule, s, {-2, 18}, 0, {0.6f, 2}));
    w.pieces.push_back(PieceLayout::Make(K::Capsule, s, {2, 18}, 90, {0.6f, 2}));
    PieceLayout triangle = PieceLayout::Make(K::Polygon, s, {-3, 22});
    triangle.points = {{-1, 0}, {1, 0}, {0, 1.2f}};
    w.pieces.push_back(triangle);
    PieceLayout pentagon = PieceLayout::Make(K::Polygon, s, {3, 22});
    pentagon.points = {{0, 1}, {-0.95f, 0.31f}, {-0.59f, -0.81f}, {0.59f, -0.81f}, {0.95f, 0.31f}};
    w.pieces.push_back(pentagon);
    PieceLayout zone = PieceLayout::Make(K::Box, s, {0, 10}, 0, {3, 3});
    zone.trigger = true;
    w.pieces.push_back(zone);
    PieceLayout candy = PieceLayout::Make(K::Circle, s, {0, 25});
    candy.radius = 0.6f;
    candy.trigger = true;
    w.pieces.push_back(candy);
    w.pieces.push_back(PieceLayout::Make(K::Box, s, {4.5f, 6}, 0, {0.4f, 4}));
    w.pieces.push_back(PieceLayout::Make(K::Box, s, {0, 27}, 0, {2, 0.5f}));
  }
  w.ragdoll = FishRagdoll({-27, 28});
  return w;
}

/// The engine objects of a ragdoll: bodies[0] on root, the bones its children.
struct Ragdoll {
  GameObject* root = nullptr;
  std::vector<RigidBody*> bodies;
};

inline Ragdoll BuildRagdoll(const RagdollLayout& layout, const std::string& name = "Fish") {
  Ragdoll r;
  const BoneLayout& main = layout.bodies[0];
  for (std::size_t i = 0; i < layout.bodies.size(); ++i) {
    const BoneLayout& b = layout.bodies[i];
    GameObject& o = GameObject::Create(i == 0 ? name : "Bone" + std::to_string(i - 1), r.root);
    Vec2 local = i == 0 ? b.position : b.position - main.position;
    o.transform().SetLocalPosition({local.x, local.y, 0});
    auto& body = o.AddComponent<RigidBody>();
    body.mass = b.mass;
    body.bullet = true;
    auto& box = o.AddComponent<BoxCollider>();
    box.size = b.size;
    box.SetGroupIndex(layout.group);
    box.SetFriction(layout.friction);
    if (i > 0) {
      auto& hinge = o.AddComponent<HingeJoint>();
      hinge.connectedBody = r.bodies.back();
      hinge.anchor = b.pivot - b.position;
      hinge.useLimits = true;
      hinge.lowerAngle = layout.lowerAngle;
      hinge.upperAngle = layout.upperAngle;
    }
    if (i == 0) r.root = &o;
    r.bodies.push_back(&body);
  }
  return r;
}

/// Puts the ragdoll back at its layout's pose through the transforms, with
/// every body at velocity v and no spin.
inline void PlaceRagdoll(Ragdoll& r, const RagdollLayout& layout, Vec2 v) {
  const Vec2 main = layout.bodies[0].position;
  for (std::size_t i = 0; i < r.bodies.size(); ++i) {
    Vec2 local = i == 0 ? main : layout.bodies[i].position - main;
    Transform& t = r.bodies[i]->transform();
    t.SetLocalPosition({local.x, local.y, 0});
    t.SetLocalEulerAngles({});
    r.bodies[i]->SetVelocity({v.x, v.y, 0});
    r.bodies[i]->SetAngularVelocity(0);
  }
}

/// The static pieces as engine objects: stage roots with their pieces as
/// children, arena pieces as roots. Returns each piece's object in layout order.
inline std::vector<GameObject*> BuildPieces(const StageWorldLayout& w) {
  std::vector<GameObject*> stages;
  for (std::size_t s = 0; s < w.stageOrigins.size(); ++s) {
    GameObject& o = GameObject::Create("Stage" + std::to_string(s));
    o.transform().SetLocalPosition({w.stageOrigins[s].x, w.stageOrigins[s].y, 0});
    stages.push_back(&o);
  }
  std::vector<GameObject*> out;
  for (const PieceLayout& p : w.pieces) {
    GameObject& o = GameObject::Create("Piece" + std::to_string(out.size()),
                                       p.stage < 0 ? nullptr : stages[p.stage]);
    o.transform().SetLocalPosition({p.position.x, p.position.y, 0});
    o.transform().SetLocalEulerAngles({0, 0, p.rotation});
    Collider* c = nullptr;
    switch (p.kind) {
      case PieceLayout::Kind::Box: {
        auto& box = o.AddComponent<BoxCollider>();
        box.size = p.size;
        c = &box;
        break;
      }
      case PieceLayout::Kind::Circle: {
        auto& circle = o.AddComponent<CircleCollider>();
        circle.radius = p.radius;
        c = &circle;
        break;
      }
      case PieceLayout::Kind::Capsule: {
        auto& capsule = o.AddComponent<CapsuleCollider>();
        capsule.size = p.size;
        c = &capsule;
        break;
      }
      case PieceLayout::Kind::Polygon: {
        auto& polygon = o.AddComponent<PolygonCollider>();
        polygon.points = p.points;
        c = &polygon;
        break;
      }
    }
    if (p.trigger) {
      c->SetTrigger(true);
      c->Refresh();
    }
    out.push_back(&o);
  }
  return out;
}
