/*
 * Keeps handles to the enabled cameras in activation order and picks the live one by a fresh scan
 * on each request.
 */
#include "engine/camera/camera_registry.h"

#include <algorithm>

#include "engine/camera/virtual_camera.h"

CameraRegistry& CameraRegistry::Current() {
  return Engine::Get().GetSystem<CameraRegistry>();
}

std::uint64_t CameraRegistry::Activated(VirtualCamera& camera) {
  // Dropping any earlier entry first keeps one per camera and moves a reactivated one to the end,
  // where it wins ties.
  Deactivated(camera);
  active_.emplace_back(camera);
  return nextStamp_++;
}

void CameraRegistry::Deactivated(VirtualCamera& camera) {
  std::erase_if(active_, [&](const Handle<VirtualCamera>& h) { return !h || h.Get() == &camera; });
}

VirtualCamera* CameraRegistry::Live() const {
  VirtualCamera* best = nullptr;
  for (const auto& h : active_) {
    VirtualCamera* c = h.Get();
    if (!c || !c->isActiveAndEnabled()) continue;
    // Later entries were activated later, so >= lets them win ties.
    if (!best || c->priority >= best->priority) best = c;
  }
  return best;
}
