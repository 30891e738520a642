#include "platform/services/vendor_profile.h"

#include <fstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

void ReadVendorProfileSection(const std::string& path, const char* section,
                              const std::function<void(const nlohmann::json&)>& read) {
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
    read(j.contains(section) ? j[section] : nlohmann::json());
  } catch (const std::invalid_argument& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
}

LatencyRange ReadLatencyRange(const nlohmann::json& value, const std::string& key) {
  LatencyRange range;
  if (value.is_number()) {
    range.min = range.max = value.get<double>();
  } else if (value.is_array() && value.size() == 2 && value[0].is_number() &&
             value[1].is_number()) {
    range.min = value[0].get<double>();
    range.max = value[1].get<double>();
  } else {
    throw std::invalid_argument(key + " must be a number or [min, max]");
  }
  if (range.min < 0 || range.max < range.min) throw std::invalid_argument(key + " is out of range");
  return range;
}

std::uint64_t ReadSeed(const nlohmann::json& section, const std::string& sectionName,
                       std::uint64_t fallback) {
  if (!section.contains("seed")) return fallback;
  const auto& seed = section.at("seed");
  if (!seed.is_number_unsigned())
    throw std::invalid_argument(sectionName + ".seed must be a whole number");
  return seed.get<std::uint64_t>();
}
