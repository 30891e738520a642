#include "engine/core/transform.h"

#include <atomic>
#include <cmath>
#include <cstring>

namespace {
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * kDegToRad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
Vec3 Divide(Vec3 v, Vec3 s) {
  // Most scales are 1, and a division by 1 changes no bit.
  if (s.x == 1 && s.y == 1 && s.z == 1) return v;
  auto safe = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}
// Shared by every engine of the process so that stamps never repeat. Atomic
// because a scene load builds its transforms on a thread of its own; a
// transform's own stamps are only touched by the thread that owns it.
std::atomic<std::uint64_t> lastStamp{0};
std::atomic<std::uint64_t> lastParentChange{0};

/// Bitwise, so that a NaN set again is no change.
bool SameBits(const Vec3& a, const Vec3& b) {
  return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}
}  // namespace

void Transform::MarkChanged() {
  stamp_ = lastStamp.fetch_add(1, std::memory_order_relaxed) + 1;
  for (Transform* t = this; t; t = t->parent()) t->subtreeStamp_ = stamp_;
}

void Transform::ParentChanged() {
  MarkChanged();
  // Stamps are unique, so a reader that compares for inequality sees every
  // store, whichever thread's lands last.
  lastParentChange.store(stamp_, std::memory_order_relaxed);
}

std::uint64_t Transform::LatestChangeStamp() {
  return lastStamp.load(std::memory_order_relaxed);
}

std::uint64_t Transform::LatestParentChange() {
  return lastParentChange.load(std::memory_order_relaxed);
}

void Transform::SetLocalPosition(Vec3 local) {
  if (SameBits(local, localPosition_)) return;
  localPosition_ = local;
  MarkChanged();
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
  if (SameBits(degrees, localEulerAngles_)) return;
  localEulerAngles_ = degrees;
  MarkChanged();
}

void Transform::SetLocalScale(Vec3 scale) {
  if (SameBits(scale, localScale_)) return;
  localScale_ = scale;
  MarkChanged();
}

int Transform::childCount() const {
  return gameObject().ChildCount();
}

Transform& Transform::GetChild(int index) const {
  return gameObject().Child(index).transform();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localPosition_ + Rotate(Vec3::Scale(localScale_, local), localEulerAngles_.z);
  Transform* up = parent();
  return up ? up->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Transform* up = parent();
  Vec3 inParent = up ? up->InverseTransformPoint(world) : world;
  return Divide(Rotate(inParent - localPosition_, -localEulerAngles_.z), localScale_);
}

Vec3 Transform::position() const {
  Transform* up = parent();
  return up ? up->TransformPoint(localPosition_) : localPosition_;
}

void Transform::SetPosition(Vec3 world) {
  Transform* up = parent();
  SetLocalPosition(up ? up->InverseTransformPoint(world) : world);
}

float Transform::rotationZ() const {
  return eulerAngles().z;
}

void Transform::SetRotationZ(float degrees) {
  Transform* up = parent();
  Vec3 local = localEulerAngles_;
  local.z = degrees - (up ? up->rotationZ() : 0.0f);
  SetLocalEulerAngles(local);
}

Vec3 Transform::eulerAngles() const {
  Transform* up = parent();
  return up ? up->eulerAngles() + localEulerAngles_ : localEulerAngles_;
}

void Transform::SetEulerAngles(Vec3 degrees) {
  Transform* up = parent();
  SetLocalEulerAngles(degrees - (up ? up->eulerAngles() : Vec3{}));
}

Vec3 Transform::lossyScale() const {
  Transform* up = parent();
  return up ? Vec3::Scale(up->lossyScale(), localScale_) : localScale_;
}
