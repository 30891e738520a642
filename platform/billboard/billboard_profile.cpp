/*
 * Builds the billboard settings from JSON, starting from defaults and replacing the values whose
 * keys are present. The limits checked here are ones the billboard service counts on: it divides
 * by the rotation time and takes a remainder by the number of campaigns, so neither may be zero. A
 * wrong value throws before a profile is returned.
 */
#include "platform/billboard/billboard_profile.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/services/vendor_profile.h"

namespace {

// Both limits are themselves allowed, and an absent key gives the fallback unchecked. A key
// present with null throws.
double Number(const nlohmann::json& section, const char* key, double fallback, double min,
              double max) {
  if (!section.contains(key)) return fallback;
  const auto& v = section.at(key);
  if (!v.is_number() || v.get<double>() < min || v.get<double>() > max)
    throw std::invalid_argument(std::string("billboard.") + key + " must be a number from " +
                                std::to_string(min) + " to " + std::to_string(max));
  return v.get<double>();
}

}  // namespace

BillboardProfile BillboardProfile::FromJson(const nlohmann::json& section) {
  BillboardProfile p;
  if (section.is_null()) return p;
  if (!section.is_object()) throw std::invalid_argument("billboard must be an object");
  constexpr double kLong = 1e6;
  p.startLatencySeconds = Number(section, "startLatencySeconds", p.startLatencySeconds, 0, kLong);
  p.fillRate = Number(section, "fillRate", p.fillRate, 0, 1);
  // The lower limit is 0.1 rather than 0 because the service divides elapsed time by this value.
  p.rotationSeconds = Number(section, "rotationSeconds", p.rotationSeconds, 0.1, kLong);
  p.viewableSeconds = Number(section, "viewableSeconds", p.viewableSeconds, 0, kLong);
  p.minVisibleShare = Number(section, "minVisibleShare", p.minVisibleShare, 0, 1);
  if (section.contains("campaigns")) {
    const auto& v = section["campaigns"];
    if (!v.is_array() || v.empty())
      throw std::invalid_argument("billboard.campaigns must be a non-empty list");
    // A given list replaces the default names; without the clear it would be added after them.
    p.campaigns.clear();
    for (const auto& name : v) {
      if (!name.is_string()) throw std::invalid_argument("billboard.campaigns must hold names");
      p.campaigns.push_back(name.get<std::string>());
    }
  }
  p.seed = ReadSeed(section, "billboard", p.seed);
  return p;
}

BillboardProfile BillboardProfile::FromVendorFile(const std::string& path) {
  // Stays at the defaults unless the callback assigns a parsed section.
  BillboardProfile profile;
  ReadVendorProfileSection(path, "billboard",
                           [&](const nlohmann::json& section) { profile = FromJson(section); });
  return profile;
}
