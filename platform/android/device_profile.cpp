/*
 * Turns the text of a profile file into a DeviceProfile, laying what the JSON gives over the
 * struct's defaults. Load reads the file and hands its text to Parse, which decodes it, insists on
 * a class list and passes the data to FromJson for the field-by-field checks. Each step reports
 * trouble through Fail, so a caller gets either a complete profile or a DeviceProfileError.
 */
#include "platform/android/device_profile.h"

#include <nlohmann/json.hpp>

#include "engine/log/escaped_text.h"
#include "engine/resources/json_file.h"

namespace {

// The source is escaped here but what is appended as given, so a caller that quotes a preference
// key escapes it first.
[[noreturn]] void Fail(const std::string& source, const std::string& what) {
  throw DeviceProfileError("device profile " + EscapedText(source) + ": " + what);
}

// Only an absent key yields the fallback. An explicit null is an error, while an empty string is
// accepted, which is how a profile asks for a locale without a country.
std::string ReadString(const nlohmann::json& data, const char* key, const std::string& fallback,
                       const std::string& source) {
  auto it = data.find(key);
  if (it == data.end()) return fallback;
  if (!it->is_string()) Fail(source, std::string("\"") + key + "\" must be a string");
  return it->get<std::string>();
}

JavaValue PreferenceValue(const nlohmann::json& value, const std::string& key,
                          const std::string& source) {
  if (value.is_boolean()) return JavaValue(value.get<bool>());
  if (value.is_number_integer()) {
    // Read at 64 bits so that the range is tested before narrowing: 2147483648 is refused here
    // instead of turning into a negative int.
    auto number = value.get<std::int64_t>();
    if (number < INT32_MIN || number > INT32_MAX)
      Fail(source, "preference \"" + EscapedText(key) + "\" is out of int range");
    return JavaValue(static_cast<std::int32_t>(number));
  }
  if (value.is_string()) return JavaValue(value.get<std::string>());
  // Null, arrays, objects and floating-point numbers end here; 1.0 is refused too, because the
  // parser keeps it as a floating-point number.
  Fail(source, "preference \"" + EscapedText(key) + "\" must be an integer, a string or a boolean");
}

}  // namespace

DeviceProfile DeviceProfile::FromJson(const nlohmann::json& data, const std::string& source) {
  if (!data.is_object()) Fail(source, "must be a JSON object");
  DeviceProfile profile;
  profile.name = ReadString(data, "name", profile.name, source);
  profile.packageName = ReadString(data, "packageName", profile.packageName, source);
  if (auto it = data.find("locale"); it != data.end()) {
    if (!it->is_object()) Fail(source, "\"locale\" must be an object");
    // Language and country fall back separately, so {"language": "de"} alone gives "de" with the
    // default country "US".
    profile.language = ReadString(*it, "language", profile.language, source);
    profile.country = ReadString(*it, "country", profile.country, source);
  }
  if (auto it = data.find("hasActivity"); it != data.end()) {
    if (!it->is_boolean()) Fail(source, "\"hasActivity\" must be true or false");
    profile.hasActivity = it->get<bool>();
  }
  // The list is optional at this level and then stays empty; only Parse demands it.
  if (auto it = data.find("classes"); it != data.end()) {
    if (!it->is_array()) Fail(source, "\"classes\" must be an array of class names");
    for (const auto& name : *it) {
      if (!name.is_string() || name.get<std::string>().empty()) {
        Fail(source, "\"classes\" must hold non-empty class names");
      }
      profile.classes.insert(name.get<std::string>());
    }
  }
  if (auto it = data.find("sharedPreferences"); it != data.end()) {
    if (!it->is_object()) Fail(source, "\"sharedPreferences\" must be an object");
    for (const auto& [key, value] : it->items()) {
      profile.sharedPreferences[key] = PreferenceValue(value, key, source);
    }
  }
  return profile;
}

DeviceProfile DeviceProfile::Parse(std::string_view text, const std::string& source) {
  std::string error;
  std::optional<nlohmann::json> data = JsonFile::Parse(text, error);
  if (!data) Fail(source, error);
  // Every phone lists its Java classes; a file without the list is most
  // likely another kind of profile given in the wrong place.
  if (data->is_object() && !data->contains("classes")) {
    Fail(source, std::string("has no \"classes\" section") +
                     (data->contains("mediation") ? " (it looks like a vendor profile)" : ""));
  }
  // Data that is not an object passes the check above, so that FromJson can report the real fault,
  // that it must be an object.
  return FromJson(*data, source);
}

DeviceProfile DeviceProfile::Load(const std::filesystem::path& file) {
  std::string error;
  std::optional<std::string> text = JsonFile::ReadText(file, error);
  if (!text) Fail(file.string(), error);
  return Parse(*text, file.string());
}
