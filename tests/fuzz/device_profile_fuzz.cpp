// A device profile file (--device).
#include <cstdint>
#include <string>

#include "platform/android/device_profile.h"
#include "tests/fuzz/fuzz_check.h"

// Parse may accept the text or throw DeviceProfileError with a one-line message. An exception of
// another type is not caught and ends the run.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    DeviceProfile::Parse(text, "phone.json");
  } catch (const DeviceProfileError& e) {
    RequireOneLineMessage(e.what(), "phone.json");
  }
  return 0;
}
