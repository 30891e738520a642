// A recording (--replay), parsed and checked against this build's start.
#include <cstdint>
#include <string>

#include "app/autoplay/recording.h"
#include "tests/fuzz/fuzz_check.h"

// Both ways of refusing, in parsing and in the origin check, must fill error with one line naming
// run.rec.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto recording = Recording::Parse(text, "run.rec", error);
  if (!recording) {
    RequireOneLineMessage(error, "run.rec");
    return 0;
  }
  // The seed is copied from the recording, so it matches by construction; the other values are
  // fixed.
  const RunOrigin here{recording->origin.seed, "0123456789abcdef",
                       "STAGE=0 EVENTSTAGE=0 JUMPCOUNT=0 DEATHCOUNT=0 CLEAR=0 ENTERHELL=0 NOADS=0"};
  if (!CheckReplayOrigin(*recording, "run.rec", here, error))
    RequireOneLineMessage(error, "run.rec");
  return 0;
}
