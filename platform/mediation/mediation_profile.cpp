/*
 * Turns a JSON section into a mediation profile by starting from the defaults and overwriting the
 * keys that are present. The helpers check type and range and throw at the first bad value, so a
 * half-read profile is never returned. FromVendorFile finds the section in a file and passes it to
 * FromJson.
 */
#include "platform/mediation/mediation_profile.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/services/vendor_profile.h"

namespace {

// Loads always take a little time, so that a service that never fills cannot
// spin through an endless chain of instant failures.
constexpr double kMinimumLatency = 0.01;

// An absent key yields the fallback, but an explicit null is present and not a number, so it
// throws. Both bounds are inclusive: a fillRate of exactly 0 or 1 is accepted.
double ReadNumber(const nlohmann::json& j, const std::string& key, double fallback, double min,
                  double max) {
  if (!j.contains(key)) return fallback;
  const auto& v = j.at(key);
  if (!v.is_number()) throw std::invalid_argument("mediation." + key + " must be a number");
  double d = v.get<double>();
  if (d < min || d > max) throw std::invalid_argument("mediation." + key + " is out of range");
  return d;
}

void ReadLatency(const nlohmann::json& j, const std::string& prefix, MediationFormatProfile& f) {
  if (!j.contains("loadLatencySeconds")) return;
  LatencyRange range =
      ReadLatencyRange(j.at("loadLatencySeconds"), "mediation." + prefix + ".loadLatencySeconds");
  // The minimum is raised first and the maximum then lifted to it, so the range cannot be
  // inverted: [0, 0.005] becomes 0.01 for both ends.
  f.loadLatencyMin = std::max(range.min, kMinimumLatency);
  f.loadLatencyMax = std::max(range.max, f.loadLatencyMin);
}

void ReadFormat(const nlohmann::json& section, const std::string& name, MediationFormatProfile& f) {
  if (!section.contains(name)) return;
  const auto& j = section.at(name);
  if (!j.is_object()) throw std::invalid_argument("mediation." + name + " must be an object");
  ReadLatency(j, name, f);
  // The field is both fallback and target, which preserves each format's own default: a rewarded
  // section without fillRate stays at 0.85.
  f.fillRate = ReadNumber(j, "fillRate", f.fillRate, 0, 1);
  f.revenue = ReadNumber(j, "revenue", f.revenue, 0, 1e6);
}

}  // namespace

MediationProfile MediationProfile::FromJson(const nlohmann::json& section) {
  MediationProfile p;
  // A null section counts as absent and gives the defaults; any other non-object is an error.
  if (section.is_null()) return p;
  if (!section.is_object()) throw std::invalid_argument("mediation must be an object");
  p.initDelaySeconds = ReadNumber(section, "initDelaySeconds", p.initDelaySeconds, 0, 3600);
  p.seed = ReadSeed(section, "mediation", p.seed);
  if (section.contains("countryCode")) {
    if (!section["countryCode"].is_string())
      throw std::invalid_argument("mediation.countryCode must be a string");
    p.countryCode = section["countryCode"].get<std::string>();
  }
  if (section.contains("networks")) {
    const auto& n = section["networks"];
    // Refusing an empty list guarantees that a profile read here names at least one network.
    if (!n.is_array() || n.empty())
      throw std::invalid_argument("mediation.networks must be a non-empty list of names");
    // The listed names replace the default three; without the clear they would be appended to
    // them.
    p.networks.clear();
    for (const auto& name : n) {
      if (!name.is_string()) throw std::invalid_argument("mediation.networks must hold names");
      p.networks.push_back(name.get<std::string>());
    }
  }
  p.displayLatencySeconds =
      ReadNumber(section, "displayLatencySeconds", p.displayLatencySeconds, 0, 60);
  p.fullscreenSeconds = ReadNumber(section, "fullscreenSeconds", p.fullscreenSeconds, 0.1, 600);
  if (section.contains("autoClose")) {
    if (!section["autoClose"].is_boolean())
      throw std::invalid_argument("mediation.autoClose must be true or false");
    p.autoClose = section["autoClose"].get<bool>();
  }
  // The lower bound of one second keeps a profile from asking for back-to-back banner refreshes.
  p.bannerRefreshSeconds =
      ReadNumber(section, "bannerRefreshSeconds", p.bannerRefreshSeconds, 1, 3600);
  ReadFormat(section, "interstitial", p.interstitial);
  ReadFormat(section, "rewarded", p.rewarded);
  ReadFormat(section, "banner", p.banner);
  return p;
}

MediationProfile MediationProfile::FromVendorFile(const std::string& path) {
  MediationProfile profile;
  // The callback writes into the local profile by reference; if it is not run, the defaults are
  // returned.
  ReadVendorProfileSection(path, "mediation",
                           [&](const nlohmann::json& section) { profile = FromJson(section); });
  return profile;
}
