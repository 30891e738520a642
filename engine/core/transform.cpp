#include "engine/core/transform.h"

#include <cmath>

namespace {
Vec3 Rotate(Vec3 v, float degrees) {
  if (degrees == 0) return v;
  float r = degrees * kDegToRad;
  float c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c, v.z};
}
Vec3 Divide(Vec3 v, Vec3 s) {
  auto safe = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
  return {safe(v.x, s.x), safe(v.y, s.y), safe(v.z, s.z)};
}
// Main thread only, like the transforms; shared by every engine of the
// process so that stamps never repeat.
std::uint64_t lastStamp = 0;
}  // namespace

static_assert(sizeof(Vec3) == 3 * sizeof(float), "ChangeStamp compares the local values as bytes");

void Transform::MarkChanged() const {
  seenPosition_ = localPosition;
  seenEulerAngles_ = localEulerAngles;
  seenScale_ = localScale;
  stamp_ = ++lastStamp;
}

Transform* Transform::parent() const {
  GameObject* p = gameObject().parent();
  return p ? &p->transform() : nullptr;
}

int Transform::childCount() const {
  return gameObject().ChildCount();
}

Transform& Transform::GetChild(int index) const {
  return gameObject().Child(index).transform();
}

Vec3 Transform::TransformPoint(Vec3 local) const {
  Vec3 p = localPosition + Rotate(Vec3::Scale(localScale, local), localEulerAngles.z);
  Transform* up = parent();
  return up ? up->TransformPoint(p) : p;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  Transform* up = parent();
  Vec3 inParent = up ? up->InverseTransformPoint(world) : world;
  return Divide(Rotate(inParent - localPosition, -localEulerAngles.z), localScale);
}

Vec3 Transform::position() const {
  Transform* up = parent();
  return up ? up->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vec3 world) {
  Transform* up = parent();
  localPosition = up ? up->InverseTransformPoint(world) : world;
}

float Transform::rotationZ() const {
  return eulerAngles().z;
}

void Transform::SetRotationZ(float degrees) {
  Transform* up = parent();
  localEulerAngles.z = degrees - (up ? up->rotationZ() : 0.0f);
}

Vec3 Transform::eulerAngles() const {
  Transform* up = parent();
  return up ? up->eulerAngles() + localEulerAngles : localEulerAngles;
}

void Transform::SetEulerAngles(Vec3 degrees) {
  Transform* up = parent();
  localEulerAngles = degrees - (up ? up->eulerAngles() : Vec3{});
}

Vec3 Transform::lossyScale() const {
  Transform* up = parent();
  return up ? Vec3::Scale(up->lossyScale(), localScale) : localScale;
}
