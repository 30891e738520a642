/*
 * Turns a tracking status into its log name through a table built at compile time.
 */
#include "sdk/privacy/att_authorization_status.h"

#include "engine/core/enum_names.h"

namespace Brindlo {

namespace {

// A new status needs a row here, or its name comes out as "Unknown", as it does for a number cast
// from outside the enum.
constexpr auto kNames = MakeEnumNames<AttAuthorizationStatus>({
    {AttAuthorizationStatus::NotDetermined, "NotDetermined"},
    {AttAuthorizationStatus::Restricted, "Restricted"},
    {AttAuthorizationStatus::Denied, "Denied"},
    {AttAuthorizationStatus::Authorized, "Authorized"},
});

}  // namespace

std::string_view AttAuthorizationStatusName(AttAuthorizationStatus status) {
  return kNames.Name(status, "Unknown");
}

}  // namespace Brindlo
