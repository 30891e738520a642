/*
 * Builds the social service's settings by starting from the struct's defaults and overwriting only
 * what the JSON supplies. FromVendorFile uses FromJson as its section reader, so a
 * std::invalid_argument thrown here reaches that caller as a std::runtime_error naming the file.
 */
#include "platform/social/social_profile.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/services/vendor_profile.h"

namespace {

bool ReadBool(const nlohmann::json& j, const char* key, bool fallback) {
  if (!j.contains(key)) return fallback;
  if (!j.at(key).is_boolean())
    throw std::invalid_argument(std::string("social.") + key + " must be true or false");
  return j.at(key).get<bool>();
}

}  // namespace

SocialProfile SocialProfile::FromJson(const nlohmann::json& section) {
  SocialProfile p;
  // ReadVendorProfileSection passes null for a missing section.
  if (section.is_null()) return p;
  if (!section.is_object()) throw std::invalid_argument("social must be an object");
  if (section.contains("initDelaySeconds")) {
    const auto& v = section.at("initDelaySeconds");
    // The type is tested first: get<double>() on a non-number would throw nlohmann's own error,
    // which carries no key name.
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600)
      throw std::invalid_argument("social.initDelaySeconds must be a number from 0 to 3600");
    p.initDelaySeconds = v.get<double>();
  }
  p.initFails = ReadBool(section, "initFails", p.initFails);
  p.initThrows = ReadBool(section, "initThrows", p.initThrows);
  return p;
}

SocialProfile SocialProfile::FromVendorFile(const std::string& path) {
  SocialProfile profile;
  ReadVendorProfileSection(path, "social",
                           [&](const nlohmann::json& section) { profile = FromJson(section); });
  return profile;
}
