#pragma once
// Internal to engine/physics: the Box2D side of PhysicsWorld. Components
// reach their Box2D objects through slot ids; no Box2D pointer is stored
// outside this class. Box2D's callbacks only queue (BeginContact, EndContact)
// or clear a pointer (SayGoodbye); the queue is dispatched after the step.
// Main thread only.

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/body_pose.h"
#include "engine/physics/collider.h"
#include "engine/physics/hinge_joint.h"
#include "engine/physics/pair_counts.h"
#include "engine/physics/parent_inverse.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/world_frame.h"

/// Items addressed by ids from 1; a removed id is reused. Items live in
/// blocks that never move, so that a reference to an item stays valid while
/// others are added, and items made one after the other lie side by side (the
/// per-step loops walk them in about that order).
template <class T>
class SlotArray {
 public:
  int Add() {
    if (!free_.empty()) {
      int id = free_.back();
      free_.pop_back();
      (*this)[id] = T{};
      used_[id - 1] = true;
      ++count_;
      return id;
    }
    if (size_ % kBlockSize == 0) blocks_.push_back(std::make_unique<T[]>(kBlockSize));
    ++size_;
    used_.push_back(true);
    ++count_;
    return size_;
  }
  void Remove(int id) {
    (*this)[id] = T{};
    used_[id - 1] = false;
    free_.push_back(id);
    --count_;
  }
  T& operator[](int id) { return blocks_[(id - 1) / kBlockSize][(id - 1) % kBlockSize]; }
  const T& operator[](int id) const {
    return blocks_[(id - 1) / kBlockSize][(id - 1) % kBlockSize];
  }
  bool Used(int id) const { return id > 0 && id <= Capacity() && used_[id - 1]; }
  /// Ids run from 1 to Capacity(); check Used.
  int Capacity() const { return size_; }
  int Count() const { return count_; }

 private:
  static constexpr int kBlockSize = 64;
  std::vector<std::unique_ptr<T[]>> blocks_;
  std::vector<bool> used_;
  std::vector<int> free_;
  int size_ = 0;
  int count_ = 0;
};

/// No change stamp known.
constexpr std::uint64_t kNoStamp = ~std::uint64_t{0};

/// How a kinematic body got its velocity for the coming step.
enum class KinematicDrive { None, Transform, MoveTarget };

struct BodySlot {
  Handle<RigidBody> component;
  b2Body* body = nullptr;
  // For the per-step loops, which reach only enabled bodies: an enabled body's
  // component is alive (destroying it disables the body at once, and the slot
  // goes with the component).
  RigidBody* raw = nullptr;
  Transform* transform = nullptr;
  /// The transform's pose when the body last matched it.
  WorldFrame synced;
  /// The ChainStamp of the transform when synced was last found to match
  /// it (kNoStamp: unknown): while the stamp stays, the transform has not moved.
  std::uint64_t syncedStamp = kNoStamp;
  /// Set by this step's SyncBodies: the transform's chain has not changed
  /// since syncedStamp was taken (then or since, the collider pass checked
  /// the scales, and only the write-back, which never scales, came after).
  bool chainUnchanged = false;
  /// The transform's ChainStamp as this step's SyncBodies read it. Nothing
  /// up to the write-back stamps a transform (the write-back's own writes
  /// leave none), so it still holds there.
  std::uint64_t stepStamp = kNoStamp;
  BodyPose previous, current;
  KinematicDrive drive = KinematicDrive::None;
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  Vec2 movePosition;
  float moveRotation = 0;
  /// Depth in the object tree: parents write back before their children.
  int depth = 0;
  // The component's settings as last given to Box2D.
  RigidBodyType type = RigidBodyType::Dynamic;
  float mass = 0, gravityScale = 0, linearDamping = 0, angularDamping = 0;
  bool bullet = false, fixedRotation = false;
};

/// Where a collider's local (scaled) frame sits on its Box2D body.
struct ShapePlacement {
  Vec2 position;
  float rotation = 0;  // degrees
  Vec2 Apply(Vec2 p) const { return position + RotateDegrees(p, rotation); }
};

/// What a collider's fixtures need before the next step.
enum class FixtureWork { None, Refresh, Rebuild };

struct alignas(64) ColliderSlot {
  // What every step's check reads comes first, in one cache line.
  /// Static: the ChainStamp of the transform when synced was taken.
  std::uint64_t syncedStamp = 0;
  /// Static: the transform of the object's parent when synced was taken (null
  /// for a root). It stays the parent while the object's own stamp is not past
  /// syncedStamp: a new parent marks the object changed.
  const Transform* parent = nullptr;
  /// The body whose shapes these are; 0 when static (on ownBody).
  int bodyId = 0;
  /// Fixtures are built at the next step, so that fields set right after
  /// AddComponent count. Refresh may keep the fixtures (and their contacts).
  FixtureWork work = FixtureWork::None;
  /// On a body whose object is the collider's own: only the scale can change the shape.
  bool onBodyObject = false;
  /// Enabled: the collider wants its fixtures.
  bool attached = false;
  /// A setting may differ from what Box2D was given (the collider said so).
  bool settingsChanged = false;
  // Settings as last given to Box2D.
  bool isTrigger = false;
  float friction = 0, bounciness = 0;
  int groupIndex = 0;
  /// Static: the object's world frame. On a body: the frame relative to the
  /// body's object (scale: the object's world scale).
  WorldFrame synced;

  Handle<Collider> component;
  int id = 0;
  /// The collider's own object.
  Handle<GameObject> object;
  /// The attached rigid body's object, or object when static.
  Handle<GameObject> contactObject;
  b2Body* ownBody = nullptr;
  std::vector<b2Fixture*> fixtures;
  /// The collider's pieces as last built, usable or not (kept so that a
  /// rebuild reuses their storage), and which of them are usable.
  std::vector<ColliderShape> pieces;
  std::vector<char> usable;
  /// Static: RigidBody::MadeCount when the object was last found without a
  /// rigid body (kNoStamp: not known).
  std::uint64_t noBodyAt = kNoStamp;
};

/// An attached collider as the per-step loop walks them: one flat array in
/// attach order, reaching the collider and its transform without reading the
/// slot first. An attached collider is alive (destroying it detaches it
/// first), so these need no handle check.
struct AttachedCollider {
  ColliderSlot* slot = nullptr;
  const Collider* collider = nullptr;
  const Transform* transform = nullptr;
};

struct JointSlot {
  Handle<HingeJoint> component;
  b2Joint* joint = nullptr;
  /// Made at the next step (fields set after AddComponent count).
  bool pending = true;
};

enum class ContactEventKind { TriggerEnter, TriggerExit, CollisionEnter };

/// One side of a queued contact: who is told, and what the other side is told about it.
struct ContactSide {
  Handle<GameObject> receiver;
  Handle<GameObject> contactObject;
  Handle<GameObject> colliderObject;
  Vec2 velocity;
};

struct ContactEvent {
  ContactEventKind kind = ContactEventKind::CollisionEnter;
  ContactSide a, b;
  Vec2 point;
  /// From a towards b.
  Vec2 normal;
};

class PhysicsSimulation : private b2ContactListener, private b2DestructionListener {
 public:
  PhysicsSimulation();
  ~PhysicsSimulation() override;

  Vec3 Gravity() const;
  void SetGravity(Vec3 gravity);
  PhysicsStats Stats() const;

  // Bodies (physics_simulation.cpp)
  /// Makes the Box2D body if there is none yet (disabled until EnableBody); returns its id.
  int EnsureBody(RigidBody& rb);
  void EnableBody(RigidBody& rb);
  void DisableBody(RigidBody& rb);
  void RemoveBody(RigidBody& rb);
  /// Null while the body has not been made.
  b2Body* BodyOf(const RigidBody& rb) const;
  BodySlot* SlotOf(const RigidBody& rb);
  const BodySlot* SlotOf(const RigidBody& rb) const;
  /// Brings the body's mass and shapes up to date now rather than at the next
  /// step (before an impulse, which depends on them).
  void SettleBody(RigidBody& rb);
  /// Places the body and its transform (velocity kept).
  void PlaceBody(RigidBody& rb, Vec2 position, float degrees);

  // Colliders (collider_slots.cpp)
  void AttachCollider(Collider& c);
  void DetachCollider(Collider& c);
  void RemoveCollider(Collider& c);
  void RefreshCollider(Collider& c);
  /// One of the collider's settings was set: compared at the next step.
  void ColliderSettingsChanged(Collider& c);

  // Joints (joint_slots.cpp)
  void CreateJoint(HingeJoint& j);
  void DestroyJoint(HingeJoint& j);
  float JointAngle(const HingeJoint& j) const;

  // The step, in this order (physics_simulation.cpp, joint_slots.cpp,
  // collider_slots.cpp, contact_queue.cpp)
  void SyncBodies(float dt);
  void MakePendingJoints();
  void SyncColliders();
  void Step(float dt);
  void WriteBack();
  void DispatchContacts();

 private:
  // b2ContactListener: queue only.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  // b2DestructionListener: Box2D removed a joint with its body.
  void SayGoodbye(b2Joint* joint) override;
  void SayGoodbye(b2Fixture*) override {}

  void ApplyBodySettings(BodySlot& s, const RigidBody& rb);
  void ApplyMass(BodySlot& s);
  void DriveKinematic(BodySlot& s, const WorldFrame& frame, bool moved, float dt);
  void Teleport(BodySlot& s, const WorldFrame& frame);
  void SortBodies();
  /// Marks the enabled colliders that now belong to another body.
  void ReattachColliders();
  void MakeJoint(int id);
  /// Static colliders under one parent transform: attachedColliders_ indices
  /// [first, first + count) of staticByParent_.
  struct StaticGroup {
    const Transform* parent = nullptr;
    /// The top of the parent's tree.
    const Transform* root = nullptr;
    std::size_t first = 0, count = 0;
    /// Transform::LatestChangeStamp when every member was last found synced.
    std::uint64_t checkedAt = 0;
    /// The parent's ChainStamp, read by this pass.
    std::uint64_t chain = 0;
    /// The parent's world map, and the ChainStamp it was made at: it holds
    /// while that stays (no body writes back above a static collider, so
    /// every change up its chain leaves a stamp).
    WorldMatrix matrix;
    std::uint64_t matrixChain = kNoStamp;
    /// The world frame of a member.
    WorldFrame FrameOf(const Transform& member);
    /// The parent or an object above it has a rigid body (asked once per
    /// SyncColliders pass, which adds and removes no components; none found
    /// holds until another rigid body is made).
    bool HasBodyAbove(std::uint64_t pass);
    std::uint64_t bodyAbovePass = 0;
    bool bodyAbove = false;
    std::uint64_t noBodyAboveAt = kNoStamp;
  };
  /// What one SyncColliders pass shares between its colliders: static pieces
  /// mostly come in runs under one stage object, whose placement and chain
  /// stamp are read once per run. Nothing in a pass moves a transform.
  struct ColliderPass {
    /// The world map of the last parent met.
    const Transform* memoParent = nullptr;
    WorldMatrix memo;
    /// The ChainStamp of the last parent asked for.
    const Transform* chainParent = nullptr;
    std::uint64_t chain = 0;
    WorldFrame FrameOf(const Transform& t, const Transform* up);
    std::uint64_t ChainOf(const Transform& up);
  };
  /// group: the static collider's group, read by this pass, when the caller
  /// has it.
  void SyncCollider(const AttachedCollider& a, ColliderPass& pass, StaticGroup* group = nullptr);
  /// Every attached collider, in attach order; then groups the static ones by parent.
  void SyncAllColliders(ColliderPass& pass);
  /// Only the colliders on bodies, at the root, or under a parent whose
  /// subtree or chain changed since its group was last checked, in attach order.
  void SyncChangedColliders(ColliderPass& pass, std::uint64_t latest);
  void GroupStaticColliders();
  void Rebuild(int colliderId, bool allowInPlace);
  /// Rebuild(s.id, true) for a static collider whose frame (a new scale)
  /// SyncCollider has just read and whose stamp and parent it has set;
  /// group: its group when SyncCollider has it.
  void RescaleStatic(ColliderSlot& s, const Collider& c, const WorldFrame& frame,
                     StaticGroup* group);
  /// A rigid body on the static collider's own object (none found holds
  /// until another rigid body is made).
  static bool BodyOnObject(ColliderSlot& s, const Collider& c);
  /// Moves a static collider's body to frame (see Rebuild).
  void PlaceStaticBody(ColliderSlot& s, const WorldFrame& frame, bool reshapedInPlace);
  /// Marks which of the pieces are usable; returns how many are.
  std::size_t MarkUsablePieces(ColliderSlot& s);
  /// The marked pieces fit the fixtures there are, one for one.
  bool CanReshapeInPlace(const ColliderSlot& s, const Collider& c, std::size_t usable) const;
  void ReshapeInPlace(ColliderSlot& s, const Collider& c, const ShapePlacement& at);
  /// Replaces the fixtures by new ones of the usable pieces.
  void MakeFixtures(ColliderSlot& s, const Collider& c, const ShapePlacement& at);
  void DestroyFixtures(ColliderSlot& s);
  void EraseAttached(const ColliderSlot& s);
  void WakeReshaped(b2Body* body);
  b2Body* FixtureBody(const ColliderSlot& s) const;
  void ApplyFixtureSettings(ColliderSlot& s, const Collider& c);
  void TriggerChange(int triggerId, int enteringId, int delta);
  void CollisionChange(b2Contact* contact, int idA, int idB, int delta);
  void Deliver(const ContactEvent& e, const ContactSide& to, const ContactSide& other, Vec2 normal);

  std::unique_ptr<b2World> world_;
  /// A fixed body at the origin for joints without a connected body.
  b2Body* ground_ = nullptr;
  SlotArray<BodySlot> bodies_;
  SlotArray<ColliderSlot> colliders_;
  /// The attached colliders, for the per-step loop (slots never move).
  std::vector<AttachedCollider> attachedColliders_;
  SlotArray<JointSlot> joints_;
  /// A joint was added since the last MakePendingJoints.
  bool jointsPending_ = false;
  /// Body ids, parents before children.
  std::vector<int> bodyOrder_;
  bool bodyOrderDirty_ = false;
  /// The write-back's parent chain (kept: making one clears its levels).
  ParentInverse writeBackInverse_;
  /// A collider was attached, refreshed, given a setting or moved to another
  /// body since the last SyncColliders began: while it is not set, no slot has
  /// fixture work or a setting change waiting.
  bool collidersChanged_ = true;
  /// Transform::LatestChangeStamp at the last SyncColliders.
  std::uint64_t collidersCheckedAt_ = 0;
  /// Counts the SyncColliders passes.
  std::uint64_t collidersPass_ = 0;
  /// The last SyncColliders met a collider on an object below its body's.
  bool hasChildShapes_ = false;

  /// The groups hold until a collider is attached or detached (the indices
  /// move), set up, or an object gets a new parent.
  bool groupsValid_ = false;
  /// Transform::LatestParentChange when the groups were made.
  std::uint64_t groupsParentChange_ = 0;
  std::vector<StaticGroup> staticGroups_;
  /// (parent, attachedColliders_ index) of the static colliders with a parent, by parent.
  std::vector<std::pair<const Transform*, std::size_t>> staticByParent_;
  /// A collider to check: its attachedColliders_ index, and its group (null
  /// for one on a body or at the root).
  struct ColliderCheck {
    std::size_t index = 0;
    StaticGroup* group = nullptr;
    /// For a shape on its body's object, the body: it needs a look only when
    /// the body's chain changed (read without the collider's slot).
    int shapeBody = 0;
  };
  /// The colliders every pass checks: on bodies, or static at the root.
  std::vector<ColliderCheck> alwaysChecked_;
  /// This pass's colliders to check, in attach order.
  std::vector<ColliderCheck> toCheck_;
  std::vector<ContactEvent> queue_;
  /// Touching fixture pairs per (entering body or static collider, trigger collider).
  PairCounts triggerPairs_;
  /// Touching fixture pairs per pair of solid colliders.
  PairCounts collisionPairs_;
};
