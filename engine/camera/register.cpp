/*
 * Ties each camera component type to the name string it is registered under.
 */
#include "engine/camera/register.h"

#include "engine/camera/camera_brain.h"
#include "engine/camera/virtual_camera.h"
#include "engine/resources/component_registry.h"

void RegisterCameraComponents(ComponentRegistry& r) {
  r.Register<VirtualCamera>("VirtualCamera");
  r.Register<CameraBrain>("CameraBrain");
}
