#pragma once
// The error codes of the in-app review API, as the platform reports them.

#include <cstdint>

enum class ReviewErrorCode : std::int32_t {
  NoError = 0,
  ErrorRequestingFlow = 1,
  ErrorLaunchingFlow = 2,
  PlayStoreNotFound = 3,
};

/// The code's name ("NoError", "PlayStoreNotFound", ...), or its number.
const char* ReviewErrorCodeName(ReviewErrorCode code);
/// The code called name, false when there is none.
bool ParseReviewErrorCode(const char* name, ReviewErrorCode& out);
