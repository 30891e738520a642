/*
 * Enabling enters the camera in the registry and disabling takes it out; its view is read from its
 * own transform.
 */
#include "engine/camera/virtual_camera.h"

#include "engine/camera/camera_registry.h"
#include "engine/fields/field_binder.h"

void VirtualCamera::OnEnable() {
  activationStamp_ = CameraRegistry::Current().Activated(*this);
}

void VirtualCamera::OnDisable() {
  if (auto* registry = Engine::Get().FindSystem<CameraRegistry>()) registry->Deactivated(*this);
}

CameraState VirtualCamera::UpdateState() {
  // With a target at (3, 2, 0) and the default offset the camera moves to (3, 2, -10).
  if (follow) transform().SetPosition(follow->position() + followOffset);
  return State();
}

CameraState VirtualCamera::State() const {
  return {transform().position(), orthographicSize};
}

void VirtualCamera::Fields(FieldBinder& f) {
  f.Field("follow", &VirtualCamera::follow);
  f.Field("followOffset", &VirtualCamera::followOffset);
  f.Field("orthographicSize", &VirtualCamera::orthographicSize);
  f.Field("priority", &VirtualCamera::priority);
}
