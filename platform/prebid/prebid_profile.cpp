/*
 * Turns the "prebid" section of a vendor profile into a PrebidProfile. FromJson starts from the
 * defaults and overwrites a field once its key is found and checked, so a bad value throws before
 * any profile is returned. FromVendorFile feeds it the section found in a file.
 */
#include "platform/prebid/prebid_profile.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/services/vendor_profile.h"

PrebidProfile PrebidProfile::FromJson(const nlohmann::json& section) {
  PrebidProfile p;
  // A null section counts as an absent one and gives the defaults.
  if (section.is_null()) return p;
  if (!section.is_object()) throw std::invalid_argument("prebid must be an object");
  if (section.contains("latencySeconds")) {
    LatencyRange range = ReadLatencyRange(section.at("latencySeconds"), "prebid.latencySeconds");
    p.latencyMin = range.min;
    p.latencyMax = range.max;
  }
  if (section.contains("bidRate")) {
    const auto& v = section["bidRate"];
    // Both ends are allowed: 0 for no bids, 1 for a bid each time. The type test comes first
    // because get<double> throws its own error on a string.
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
      throw std::invalid_argument("prebid.bidRate must be a number from 0 to 1");
    p.bidRate = v.get<double>();
  }
  p.seed = ReadSeed(section, "prebid", p.seed);
  if (section.contains("pricePoints")) {
    const auto& v = section["pricePoints"];
    // An empty list is refused because PrebidService::Submit takes a random number modulo the
    // list's size.
    if (!v.is_array() || v.empty())
      throw std::invalid_argument("prebid.pricePoints must be a non-empty list");
    // The list replaces the defaults instead of adding to them: ["p1", "p2"] leaves just those
    // two.
    p.pricePoints.clear();
    for (const auto& point : v) {
      if (!point.is_string()) throw std::invalid_argument("prebid.pricePoints must hold strings");
      p.pricePoints.push_back(point.get<std::string>());
    }
  }
  return p;
}

PrebidProfile PrebidProfile::FromVendorFile(const std::string& path) {
  PrebidProfile profile;
  ReadVendorProfileSection(path, "prebid",
                           [&](const nlohmann::json& section) { profile = FromJson(section); });
  return profile;
}
