/*
 * Turns one JSON section into a checked AnalyticsProfile. FromJson starts from the struct's
 * defaults and overwrites them for the keys it meets; each problem it finds goes through Wrong, so
 * a caller gets either a whole profile or std::invalid_argument.
 */
#include "platform/analytics/analytics_profile.h"

#include <cmath>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/log/escaped_text.h"

namespace {

[[noreturn]] void Wrong(const std::string& what) {
  throw std::invalid_argument("analytics profile: " + what);
}

}  // namespace

AnalyticsProfile AnalyticsProfile::FromJson(const nlohmann::json& section) {
  AnalyticsProfile profile;
  if (!section.is_object()) Wrong("the \"analytics\" section must be an object");
  for (const auto& [key, value] : section.items()) {
    if (key == "dependencyStatus") {
      if (!value.is_string()) Wrong("\"dependencyStatus\" must be a status name");
      auto status = ParseDependencyStatus(value.get<std::string>());
      if (!status)
        Wrong("unknown \"dependencyStatus\" \"" + EscapedText(value.get<std::string>()) + "\"");
      profile.dependencyStatus = *status;
    } else if (key == "checkError") {
      if (!value.is_string()) Wrong("\"checkError\" must be a text");
      profile.checkError = value.get<std::string>();
    } else if (key == "checkDelaySeconds") {
      // The type is tested first because get<double> on a non-number would throw nlohmann's own
      // exception instead of the one from Wrong. Both ends are allowed: 0 and 3600 pass, -0.5 and
      // 3600.5 do not.
      if (!value.is_number() || !std::isfinite(value.get<double>()) || value.get<double>() < 0 ||
          value.get<double>() > 3600)
        Wrong("\"checkDelaySeconds\" must be a number of seconds from 0 to 3600");
      profile.checkDelaySeconds = value.get<double>();
    } else {
      Wrong("unknown key \"" + EscapedText(key) + "\"");
    }
  }
  return profile;
}
