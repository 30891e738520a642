#pragma once
// Run-time platform codes, as the access-data factories take them.

#include <cstdint>
#include <string>

namespace Brindlo {

enum class RuntimePlatform : std::int32_t {
  IPhonePlayer = 8,
  Android = 11,
  LinuxPlayer = 13,
};

/// The platform's name ("IPhonePlayer", "Android", "LinuxPlayer"), or the code as a number.
std::string RuntimePlatformName(RuntimePlatform platform);

}  // namespace Brindlo
