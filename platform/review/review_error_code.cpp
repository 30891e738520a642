/*
 * Maps review error codes to their names and back through one table, so both directions agree. A
 * new code needs a row here and a larger array size.
 */
#include "platform/review/review_error_code.h"

#include <array>
#include <cstring>
#include <utility>

namespace {

constexpr std::array<std::pair<ReviewErrorCode, const char*>, 4> kNames{{
    {ReviewErrorCode::NoError, "NoError"},
    {ReviewErrorCode::ErrorRequestingFlow, "ErrorRequestingFlow"},
    {ReviewErrorCode::ErrorLaunchingFlow, "ErrorLaunchingFlow"},
    {ReviewErrorCode::PlayStoreNotFound, "PlayStoreNotFound"},
}};

}  // namespace

const char* ReviewErrorCodeName(ReviewErrorCode code) {
  for (const auto& [value, name] : kNames)
    if (value == code) return name;
  // Reached by a value outside the table, such as one cast from an integer.
  return "Unknown";
}

// The match is exact, including case, and out is left untouched when it fails.
bool ParseReviewErrorCode(const char* name, ReviewErrorCode& out) {
  for (const auto& [value, text] : kNames)
    if (std::strcmp(text, name) == 0) {
      out = value;
      return true;
    }
  return false;
}
