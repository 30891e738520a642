#pragma once
// The result of the analytics service's dependency check.

#include <optional>
#include <string_view>

/// Whether the analytics service can be used on this device. Available is 0;
/// the failure values 1 to 7 keep the service's own names.
enum class DependencyStatus {
  Available = 0,
  UnavailableDisabled = 1,
  UnavailableInvalid = 2,
  UnavilableMissing = 3,
  UnavailablePermission = 4,
  UnavailableUpdaterequired = 5,
  UnavailableUpdating = 6,
  UnavailableOther = 7,
};

/// The status's name as the service spells it ("Available", "UnavilableMissing", ...).
std::string_view DependencyStatusName(DependencyStatus status);
/// The status with that exact name, or nothing.
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);
