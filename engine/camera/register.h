#pragma once

class ComponentRegistry;

/// Registers VirtualCamera and CameraBrain.
void RegisterCameraComponents(ComponentRegistry& r);
