#include "platform/prebid/prebid_profile.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

PrebidProfile PrebidProfile::FromJson(const nlohmann::json& section) {
  PrebidProfile p;
  if (section.is_null()) return p;
  if (!section.is_object()) throw std::invalid_argument("prebid must be an object");
  if (section.contains("latencySeconds")) {
    const auto& v = section["latencySeconds"];
    if (v.is_number()) {
      p.latencyMin = p.latencyMax = v.get<double>();
    } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
      p.latencyMin = v[0].get<double>();
      p.latencyMax = v[1].get<double>();
    } else {
      throw std::invalid_argument("prebid.latencySeconds must be a number or [min, max]");
    }
    if (p.latencyMin < 0 || p.latencyMax < p.latencyMin)
      throw std::invalid_argument("prebid.latencySeconds is out of range");
  }
  if (section.contains("bidRate")) {
    const auto& v = section["bidRate"];
    if (!v.is_number() || v.get<double>() < 0 || v.get<double>() > 1)
      throw std::invalid_argument("prebid.bidRate must be a number from 0 to 1");
    p.bidRate = v.get<double>();
  }
  if (section.contains("seed")) {
    if (!section["seed"].is_number_unsigned())
      throw std::invalid_argument("prebid.seed must be a whole number");
    p.seed = section["seed"].get<std::uint64_t>();
  }
  if (section.contains("pricePoints")) {
    const auto& v = section["pricePoints"];
    if (!v.is_array() || v.empty())
      throw std::invalid_argument("prebid.pricePoints must be a non-empty list");
    p.pricePoints.clear();
    for (const auto& point : v) {
      if (!point.is_string()) throw std::invalid_argument("prebid.pricePoints must hold strings");
      p.pricePoints.push_back(point.get<std::string>());
    }
  }
  return p;
}

PrebidProfile PrebidProfile::FromVendorFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error(path + ": cannot be read");
  nlohmann::json j;
  try {
    j = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw std::runtime_error(path + ": not valid JSON: " + e.what());
  }
  if (!j.is_object()) throw std::runtime_error(path + ": must be a JSON object");
  try {
    return FromJson(j.contains("prebid") ? j["prebid"] : nlohmann::json());
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}
