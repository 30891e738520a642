/*
 * Shows the registry's live virtual camera and eases between cameras when that choice changes.
 * LateUpdate picks the camera, mixes in the old view while a blend runs, and stores the result in
 * view_ and the transform. The screen conversions read the same view, so they match the last
 * LateUpdate.
 */
#include "engine/camera/camera_brain.h"

#include <algorithm>

#include "engine/camera/camera_registry.h"
#include "engine/fields/field_binder.h"
#include "engine/render/screen.h"

namespace {
// Cinematic ease in-out: slow start, slow landing.
float SmoothStep(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  // At t = 0.25 this gives 0.15625.
  return t * t * (3 - 2 * t);
}
}  // namespace

CameraBrain* CameraBrain::Main() {
  auto* registry = Engine::Get().FindSystem<CameraRegistry>();
  return registry ? registry->mainBrain.Get() : nullptr;
}

void CameraBrain::OnEnable() {
  CameraRegistry::Current().mainBrain = this;
}

CameraState CameraBrain::view() const {
  // Before the first LateUpdate with a live camera, the brain's own transform and size serve as
  // the view.
  if (hasView_) return view_;
  return {transform().position(), orthographicSize};
}

CameraState CameraBrain::From() {
  VirtualCamera* from = from_.Get();
  // No old camera to follow, because it is gone, there was none, or a blend was interrupted: blend
  // from the stored view.
  if (!from) return snapshot_;
  return from->isActiveAndEnabled() ? from->UpdateState() : from->State();
}

void CameraBrain::LateUpdate() {
  VirtualCamera* next = CameraRegistry::Current().Live();
  if (next != live_.Get()) {
    // Cuts on the first view, when no camera is live, or when blending is turned off.
    bool cut = !hasView_ || !next || defaultBlendTime <= 0;
    if (!cut) {
      // Mid-blend, the new blend starts from the mix being shown.
      from_ = blending_ ? Handle<VirtualCamera>() : live_;
      snapshot_ = view_;
      blendDuration_ = defaultBlendTime;
      // Starts one frame below zero, so the addition further down brings it to 0 and the first
      // blended frame still shows the old view.
      blendElapsed_ = -(ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
    }
    blending_ = !cut;
    live_ = next;
  }
  if (!next) return;  // hold the last view
  CameraState target = next->UpdateState();
  if (blending_) {
    blendElapsed_ += ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime();
    // The small margin keeps rounding in the summed frame times from adding one more frame.
    if (blendElapsed_ + 1e-6f >= blendDuration_) {
      blending_ = false;
      from_.Reset();
    } else {
      target = CameraState::Lerp(From(), target, SmoothStep(blendElapsed_ / blendDuration_));
    }
  }
  view_ = target;
  hasView_ = true;
  transform().SetPosition(view_.position);
}

float CameraBrain::PixelsPerUnit() const {
  // The size is half the visible height: 1080 pixels at size 5 give 108 per unit. The lower bound
  // avoids dividing by 0.
  float size = std::max(view().orthographicSize, 1e-4f);
  return static_cast<float>(Screen::Height()) / (2 * size);
}

// The view's position lands at the screen's centre. On 1920x1080 at size 5 with the camera at the
// origin, (1, 2) maps to (1068, 756); y is not flipped.
Vec2 CameraBrain::WorldToScreen(Vec3 world) const {
  CameraState v = view();
  float ppu = PixelsPerUnit();
  return {(world.x - v.position.x) * ppu + Screen::Width() * 0.5f,
          (world.y - v.position.y) * ppu + Screen::Height() * 0.5f};
}

// The inverse of WorldToScreen, on the plane z = 0.
Vec3 CameraBrain::ScreenToWorld(Vec2 px) const {
  CameraState v = view();
  float ppu = PixelsPerUnit();
  return {v.position.x + (px.x - Screen::Width() * 0.5f) / ppu,
          v.position.y + (px.y - Screen::Height() * 0.5f) / ppu, 0};
}

void CameraBrain::Fields(FieldBinder& f) {
  f.Field("defaultBlendTime", &CameraBrain::defaultBlendTime);
  f.Field("ignoreTimeScale", &CameraBrain::ignoreTimeScale);
  f.Field("orthographicSize", &CameraBrain::orthographicSize);
}
