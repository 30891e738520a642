// A vendor profile file (--vendors), every service's section.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/vendor_profiles.h"
#include "tests/fuzz/fuzz_check.h"

// The text is either accepted or refused with a std::runtime_error whose message is one line
// naming vendors.json. Other exceptions are left uncaught.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  try {
    VendorProfiles::FromText(text, "vendors.json");
  } catch (const std::runtime_error& e) {
    RequireOneLineMessage(e.what(), "vendors.json");
  }
  return 0;
}
