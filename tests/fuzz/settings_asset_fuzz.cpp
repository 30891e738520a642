// The SDK's settings asset (resources/SolvanySettings/*.json).
#include <cstdint>
#include <string>

#include "engine/resources/json_file.h"
#include "sdk/core/solvany_settings.h"
#include "tests/fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto json = JsonFile::Parse(text, error);
  if (!json) {
    RequireOneLineMessage("settings.json " + error, "settings.json");
    return 0;
  }
  if (!json->is_object()) return 0;
  Brindlo::SolvanySettings settings;
  try {
    Brindlo::SolvanySettings::FromJson(*json, settings);
  } catch (const nlohmann::json::exception&) {
    // A field of the wrong type: the asset is reported and left out.
  }
  return 0;
}
