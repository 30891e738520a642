/*
 * Splits one vendor profile document into a profile for each service. Load reads the file and
 * passes its text to FromText, which parses it once and hands each named section to the matching
 * FromJson.
 */
#include "app/vendor_profiles.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/log/escaped_text.h"
#include "engine/resources/json_file.h"
#include "platform/services/vendor_profile.h"

namespace {

const nlohmann::json& Section(const nlohmann::json& all, const char* name) {
  // Static because a reference to it is returned. A missing section thus looks the same as one
  // written as null.
  static const nlohmann::json kAbsent;
  auto it = all.find(name);
  return it == all.end() ? kAbsent : *it;
}

}  // namespace

VendorProfiles VendorProfiles::FromText(const std::string& text, const std::string& source) {
  const nlohmann::json all = ParseVendorProfile(text, source);
  VendorProfiles profiles;
  try {
    profiles.mediation = MediationProfile::FromJson(Section(all, "mediation"));
    profiles.prebid = PrebidProfile::FromJson(Section(all, "prebid"));
    profiles.social = SocialProfile::FromJson(Section(all, "social"));
    profiles.review = ReviewProfile::FromJson(Section(all, "review"));
    // Profiles without these sections keep the services' defaults.
    if (const nlohmann::json& audio = Section(all, "audioAds"); !audio.is_null())
      profiles.audioAds = AudioAdsProfile::FromJson(audio);
    if (const nlohmann::json& billboard = Section(all, "billboard"); !billboard.is_null())
      profiles.billboard = BillboardProfile::FromJson(billboard);
    // Unlike the optional sections above, a missing analytics section is still parsed, as an empty
    // object.
    const nlohmann::json& analytics = Section(all, "analytics");
    profiles.analytics =
        AnalyticsProfile::FromJson(analytics.is_null() ? nlohmann::json::object() : analytics);
  } catch (const std::invalid_argument& e) {
    // Section errors arrive as std::invalid_argument and leave as std::runtime_error with the
    // source's name, the one type callers are promised.
    throw std::runtime_error("vendor profile " + EscapedText(source) + ": " + e.what());
  }
  return profiles;
}

VendorProfiles VendorProfiles::Load(const std::string& path) {
  std::string error;
  std::optional<std::string> text = JsonFile::ReadText(path, error);
  if (!text) throw std::runtime_error("vendor profile " + EscapedText(path) + ": " + error);
  return FromText(*text, path);
}
