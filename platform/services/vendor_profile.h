#pragma once
// Reading the vendor profile files (assets/vendors/*.json) that tell the
// simulated services how to behave: one JSON object, a section per service
// ("mediation", "prebid", ...), and the value shapes the sections share.
// Errors name the file or the key ("prebid.latencySeconds ...").

#include <cstdint>
#include <functional>
#include <string>

#include <nlohmann/json_fwd.hpp>

/// The sections a vendor profile may hold; "mediation" is required.
inline constexpr const char* kVendorProfileSections[] = {
    "mediation", "prebid", "audioAds", "billboard", "social", "review", "analytics"};

/// Parses a vendor profile from text (within the limits of
/// engine/resources/json_file.h): a JSON object of known sections with a
/// "mediation" section. Throws std::runtime_error ("vendor profile <source>:
/// ...") otherwise.
nlohmann::json ParseVendorProfile(const std::string& text, const std::string& source);
/// Reads and parses the vendor profile file at path, as ParseVendorProfile.
nlohmann::json ReadVendorProfile(const std::string& path);

/// Hands the named section of the vendor profile file at path to read (a null
/// value when the file has no such section). Throws std::runtime_error naming
/// the file when it cannot be read, is not a JSON object, or when read throws
/// std::invalid_argument (whose text follows the file name).
void ReadVendorProfileSection(const std::string& path, const char* section,
                              const std::function<void(const nlohmann::json&)>& read);

/// A span of seconds drawn uniformly; min == max for a fixed latency.
struct LatencyRange {
  double min = 0;
  double max = 0;
};

/// Reads a latency given as a number or a [min, max] pair, 0 <= min <= max.
/// Throws std::invalid_argument naming key otherwise.
LatencyRange ReadLatencyRange(const nlohmann::json& value, const std::string& key);

/// section["seed"] as a whole number, or fallback when absent. Throws
/// std::invalid_argument ("<sectionName>.seed must be a whole number").
std::uint64_t ReadSeed(const nlohmann::json& section, const std::string& sectionName,
                       std::uint64_t fallback);
