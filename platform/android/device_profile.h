#pragma once
// A simulated phone, read from a device profile (assets/devices/*.json):
// which Java classes exist, the app's default shared preferences, the locale.
//
//   {
//     "name": "Pixel 7, Germany",
//     "packageName": "com.brindlo.fishfling",
//     "locale": {"language": "de", "country": "DE"},
//     "hasActivity": true,
//     "classes": ["android.preference.PreferenceManager", ...],
//     "sharedPreferences": {"IABTCF_gdprApplies": 1, "IABTCF_TCString": "..."}
//   }
//
// Shared preference values are JSON integers (Java int), strings or booleans.

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "platform/android/java_value.h"

/// A device profile that cannot be read; what() names the file and the fault.
class DeviceProfileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DeviceProfile {
  std::string name = "default";
  /// The app's package identifier.
  std::string packageName = "com.brindlo.fishfling";
  std::string language = "en";
  /// Upper-case ISO 3166-1 code, or "" for a locale without a country.
  std::string country = "US";
  /// False simulates a moment with no current activity (the engine's player
  /// class then answers null).
  bool hasActivity = true;
  /// The Java classes present on the phone; every other class is missing.
  std::set<std::string> classes;
  /// The app's default shared preferences.
  std::map<std::string, JavaValue> sharedPreferences;

  /// A profile from JSON; source names the data in error messages.
  /// Throws DeviceProfileError.
  static DeviceProfile FromJson(const nlohmann::json& data, const std::string& source);
  /// A profile from a profile file's text (JSON within the limits of
  /// engine/resources/json_file.h, with a "classes" list); source names it in
  /// messages. Throws DeviceProfileError.
  static DeviceProfile Parse(std::string_view text, const std::string& source);
  /// Reads a profile file. Throws DeviceProfileError.
  static DeviceProfile Load(const std::filesystem::path& file);
};
