#include "platform/social/social_profile.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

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
  if (section.is_null()) return p;
  if (!section.is_object()) throw std::invalid_argument("social must be an object");
  if (section.contains("initDelaySeconds")) {
    const auto& v = section.at("initDelaySeconds");
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 3600)
      throw std::invalid_argument("social.initDelaySeconds must be a number from 0 to 3600");
    p.initDelaySeconds = v.get<double>();
  }
  p.initFails = ReadBool(section, "initFails", p.initFails);
  p.initThrows = ReadBool(section, "initThrows", p.initThrows);
  return p;
}

SocialProfile SocialProfile::FromVendorFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("vendor profile " + path + ": cannot be opened");
  nlohmann::json data = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  if (data.is_discarded() || !data.is_object())
    throw std::runtime_error("vendor profile " + path + ": is not a JSON object");
  try {
    return FromJson(data.contains("social") ? data.at("social") : nlohmann::json());
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error("vendor profile " + path + ": " + e.what());
  }
}
