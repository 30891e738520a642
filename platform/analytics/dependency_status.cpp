/*
 * Converts dependency statuses to names and back through one table, so both directions agree on
 * the spelling. Profiles are read through the parsing half and must use these exact texts.
 */
#include "platform/analytics/dependency_status.h"

#include "engine/core/enum_names.h"

namespace {

constexpr auto kNames = MakeEnumNames<DependencyStatus>({
    {DependencyStatus::Available, "Available"},
    {DependencyStatus::UnavailableDisabled, "UnavailableDisabled"},
    {DependencyStatus::UnavailableInvalid, "UnavailableInvalid"},
    {DependencyStatus::UnavilableMissing, "UnavilableMissing"},
    {DependencyStatus::UnavailablePermission, "UnavailablePermission"},
    {DependencyStatus::UnavailableUpdaterequired, "UnavailableUpdaterequired"},
    {DependencyStatus::UnavailableUpdating, "UnavailableUpdating"},
    {DependencyStatus::UnavailableOther, "UnavailableOther"},
});

}  // namespace

std::string_view DependencyStatusName(DependencyStatus status) {
  // "Unknown" is the fallback for a value outside the table; it has no entry there, so it does not
  // parse back to a status.
  return kNames.Name(status, "Unknown");
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
  return kNames.Parse(name);
}
