#pragma once
// App-tracking authorisation states. Only Authorized counts as consent.

#include <cstdint>
#include <string_view>

namespace Brindlo {

enum class AttAuthorizationStatus : std::int32_t {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  Authorized = 3,
};

/// The status's name as it appears in log lines ("Authorized").
std::string_view AttAuthorizationStatusName(AttAuthorizationStatus status);

}  // namespace Brindlo
