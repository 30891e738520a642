/*
 * Turns the "review" section of a vendor profile into a ReviewProfile. FromJson passes each
 * field's default as the fallback to ReadSeconds or ReadCode, which return it when the key is
 * absent and throw when the value is wrong.
 */
#include "platform/review/review_profile.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/services/vendor_profile.h"

namespace {

double ReadSeconds(const nlohmann::json& section, const char* key, double fallback) {
  if (!section.contains(key)) return fallback;
  const auto& v = section.at(key);
  // Both 0 and 3600 are accepted. With 0 the review service completes the step before the call
  // that started it returns.
  if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600)
    throw std::invalid_argument(std::string("review.") + key + " must be a number from 0 to 3600");
  return v.get<double>();
}

ReviewErrorCode ReadCode(const nlohmann::json& section, const char* key, ReviewErrorCode fallback) {
  if (!section.contains(key)) return fallback;
  const auto& v = section.at(key);
  ReviewErrorCode code;
  // The code has no value until parsing succeeds. The || skips parsing for a non-string, and
  // either failure throws, so an unset code is not returned.
  if (!v.is_string() || !ParseReviewErrorCode(v.get<std::string>().c_str(), code))
    throw std::invalid_argument(std::string("review.") + key +
                                " must be NoError, ErrorRequestingFlow, ErrorLaunchingFlow or "
                                "PlayStoreNotFound");
  return code;
}

}  // namespace

ReviewProfile ReviewProfile::FromJson(const nlohmann::json& section) {
  ReviewProfile p;
  if (section.is_null()) return p;
  if (!section.is_object()) throw std::invalid_argument("review must be an object");
  p.requestLatencySeconds = ReadSeconds(section, "requestLatencySeconds", p.requestLatencySeconds);
  p.launchLatencySeconds = ReadSeconds(section, "launchLatencySeconds", p.launchLatencySeconds);
  p.requestError = ReadCode(section, "requestError", p.requestError);
  p.launchError = ReadCode(section, "launchError", p.launchError);
  if (section.contains("requestThrows")) {
    // Only a JSON boolean passes; 1 or "true" is refused.
    if (!section.at("requestThrows").is_boolean())
      throw std::invalid_argument("review.requestThrows must be true or false");
    p.requestThrows = section.at("requestThrows").get<bool>();
  }
  return p;
}

ReviewProfile ReviewProfile::FromVendorFile(const std::string& path) {
  ReviewProfile p;
  // The result starts as the defaults and is replaced only if the reader calls back with a
  // section.
  ReadVendorProfileSection(path, "review", [&](const nlohmann::json& s) { p = FromJson(s); });
  return p;
}
