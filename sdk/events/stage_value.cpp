#include "sdk/events/stage_value.h"

#include <cstdint>

#include <fmt/format.h>

namespace Brindlo {

std::string FormatStageValue(std::string_view stageName, int stageNum) {
  // The padding counts digits only, so the sign goes in front of it; the
  // magnitude is taken in 64 bits so that the lowest int keeps its value.
  const std::int64_t number = stageNum;
  const std::uint64_t magnitude = static_cast<std::uint64_t>(number < 0 ? -number : number);
  return fmt::format("{} {}{:03}", stageName, number < 0 ? "-" : "", magnitude);
}

}  // namespace Brindlo
