/*
 * Builds the audio-ad settings from JSON: each value starts at its default, is replaced when its
 * key is present, and is range-checked before the profile is returned. A wrong value throws, so a
 * caller gets a complete profile or none. The file route passes its section through the same
 * checks.
 */
#include "platform/audio_ads/audio_ads_profile.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/services/vendor_profile.h"

namespace {

// Only an absent key gives the fallback; a key present with null is not a number and throws.
double NonNegative(const nlohmann::json& section, const char* key, double fallback) {
  if (!section.contains(key)) return fallback;
  const auto& v = section.at(key);
  if (!v.is_number() || v.get<double>() < 0)
    throw std::invalid_argument(std::string("audioAds.") + key + " must be a number >= 0");
  return v.get<double>();
}

AudioAdsInitFailure ReadFailure(const nlohmann::json& v) {
  // The contains tests must come first, since indexing a const JSON object needs an existing key.
  // A code written as 3.0 is refused because it is not stored as an integer.
  if (!v.is_object() || !v.contains("code") || !v["code"].is_number_integer() ||
      (v.contains("message") && !v["message"].is_string()))
    throw std::invalid_argument(
        "audioAds.initFailure must be {\"code\": whole number, \"message\": text}");
  return {v["code"].get<int>(), v.value("message", std::string())};
}

}  // namespace

AudioAdsProfile AudioAdsProfile::FromJson(const nlohmann::json& section) {
  AudioAdsProfile p;
  if (section.is_null()) return p;
  if (!section.is_object()) throw std::invalid_argument("audioAds must be an object");
  p.initDelaySeconds = NonNegative(section, "initDelaySeconds", p.initDelaySeconds);
  // Null here means no failure, the same as leaving the key out.
  if (section.contains("initFailure") && !section["initFailure"].is_null())
    p.initFailure = ReadFailure(section["initFailure"]);
  if (section.contains("loadLatencySeconds")) {
    LatencyRange range =
        ReadLatencyRange(section.at("loadLatencySeconds"), "audioAds.loadLatencySeconds");
    p.loadLatencyMin = range.min;
    p.loadLatencyMax = range.max;
  }
  p.fillRate = NonNegative(section, "fillRate", p.fillRate);
  // NonNegative has no upper limit, so 1.2 gets through it and is stopped here.
  if (p.fillRate > 1) throw std::invalid_argument("audioAds.fillRate must be from 0 to 1");
  p.retrySeconds = NonNegative(section, "retrySeconds", p.retrySeconds);
  p.displayLatencySeconds = NonNegative(section, "displayLatencySeconds", p.displayLatencySeconds);
  p.spotSeconds = NonNegative(section, "spotSeconds", p.spotSeconds);
  // NonNegative accepts 0, which a spot's length may not be.
  if (p.spotSeconds <= 0) throw std::invalid_argument("audioAds.spotSeconds must be above 0");
  p.revenue = NonNegative(section, "revenue", p.revenue);
  if (section.contains("placementId")) {
    if (!section["placementId"].is_string())
      throw std::invalid_argument("audioAds.placementId must be text");
    p.placementId = section["placementId"].get<std::string>();
  }
  p.seed = ReadSeed(section, "audioAds", p.seed);
  return p;
}

AudioAdsProfile AudioAdsProfile::FromVendorFile(const std::string& path) {
  // Holds the defaults until the callback assigns the parsed section.
  AudioAdsProfile profile;
  ReadVendorProfileSection(path, "audioAds",
                           [&](const nlohmann::json& section) { profile = FromJson(section); });
  return profile;
}
