// A keys file (--keys): read, or refused with a message that quotes no value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/core/keys.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

// The only messages a refusal may give: none of them can carry a secret
// (only a key's name is ever quoted).
bool KnownMessage(const std::string& error) {
  for (const char* known : {"empty", "not valid JSON", "larger than", "nested deeper than",
                            "must be a JSON object of strings"})
    if (error.rfind(known, 0) == 0) return true;
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (!Brindlo::Keys::ParseKeysFile(text, error)) {
    RequireOneLineMessage("keys.json " + error, "keys.json");
    if (!KnownMessage(error)) std::abort();
  }
  return 0;
}
