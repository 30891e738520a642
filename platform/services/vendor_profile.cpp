/*
 * Turns vendor profile text into checked JSON and makes sure a failure names its source.
 * ReadVendorProfile loads a file and passes its text to ParseVendorProfile;
 * ReadVendorProfileSection builds on both to hand one section to the caller's reader.
 * ReadLatencyRange and ReadSeed suit such readers: they throw std::invalid_argument naming the
 * key, which ReadVendorProfileSection rethrows with the file name in front.
 */
#include "platform/services/vendor_profile.h"

#include <optional>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/log/escaped_text.h"
#include "engine/resources/json_file.h"

namespace {

[[noreturn]] void Fail(const std::string& source, const std::string& what) {
  throw std::runtime_error("vendor profile " + EscapedText(source) + ": " + what);
}

bool IsSection(const std::string& key) {
  for (const char* section : kVendorProfileSections)
    if (key == section) return true;
  return false;
}

}  // namespace

nlohmann::json ParseVendorProfile(const std::string& text, const std::string& source) {
  std::string error;
  std::optional<nlohmann::json> j = JsonFile::Parse(text, error);
  if (!j) Fail(source, error);
  if (!j->is_object()) Fail(source, "must be a JSON object");
  if (!j->contains("mediation")) {
    // The raw text is searched, so "classes" counts at any depth; it only adds a hint to the
    // message.
    const bool device = text.find("\"classes\"") != std::string::npos;
    Fail(source, std::string("has no \"mediation\" section") +
                     (device ? " (it looks like a device profile)" : ""));
  }
  for (const auto& [key, value] : j->items()) {
    if (!IsSection(key)) Fail(source, "unknown section \"" + EscapedText(key) + "\"");
  }
  // A plain return of *j would copy the whole tree, since *j is not itself a local variable.
  return std::move(*j);
}

nlohmann::json ReadVendorProfile(const std::string& path) {
  std::string error;
  std::optional<std::string> text = JsonFile::ReadText(path, error);
  if (!text) Fail(path, error);
  return ParseVendorProfile(*text, path);
}

void ReadVendorProfileSection(const std::string& path, const char* section,
                              const std::function<void(const nlohmann::json&)>& read) {
  const nlohmann::json j = ReadVendorProfile(path);
  // Only std::invalid_argument gains the file name here; other exceptions from read, nlohmann's
  // type errors among them, pass through unchanged.
  try {
    auto it = j.find(section);
    read(it != j.end() ? *it : nlohmann::json());
  } catch (const std::invalid_argument& e) {
    Fail(path, e.what());
  }
}

// For example, 2 gives 2 to 2 and [0.5, 2] gives 0.5 to 2, while [2, 0.5] and 3601 throw.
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
  // An hour bounds every simulated wait, so no profile can stall a service.
  if (range.min < 0 || range.max < range.min || range.max > 3600)
    throw std::invalid_argument(key + " is out of range (0 to 3600 seconds, min <= max)");
  return range;
}

std::uint64_t ReadSeed(const nlohmann::json& section, const std::string& sectionName,
                       std::uint64_t fallback) {
  if (!section.contains("seed")) return fallback;
  const auto& seed = section.at("seed");
  // The parser stores non-negative integers as unsigned, so 7 passes while -7, 7.0 and "7" throw.
  if (!seed.is_number_unsigned())
    throw std::invalid_argument(sectionName + ".seed must be a whole number");
  return seed.get<std::uint64_t>();
}
