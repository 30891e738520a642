#pragma once
// The device profiles the game ships, as the tests load them.

#include <filesystem>

#include "platform/android/device_profile.h"

/// The shipped device profile in assets/devices/`file`.
inline DeviceProfile ShippedDevice(const char* file) {
  return DeviceProfile::Load(std::filesystem::path(FISHFLING_ASSET_DIR) / "devices" / file);
}
