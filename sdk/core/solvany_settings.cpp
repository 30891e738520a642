#include "sdk/core/solvany_settings.h"

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/log/escaped_text.h"
#include "engine/log/log.h"
#include "engine/resources/json_file.h"
#include "sdk/core/resource_assets.h"
#include "sdk/core/solvany_logger.h"

namespace Brindlo {

std::atomic<SolvanySettings*> SolvanySettings::_instance{nullptr};

namespace {

constexpr const char* kTypeName = "SolvanySettings";

// Set while this thread looks the settings up, so that the logger (which
// asks for the settings to learn its level) does not start the lookup again
// when the lookup reports its failure.
thread_local bool lookingUp = false;

// "[json.exception.type_error.302] type must be ..." without the tag.
std::string FieldError(const nlohmann::json::exception& e) {
  std::string what = e.what();
  std::size_t close = what.find("] ");
  return EscapedText(close == std::string::npos ? what : what.substr(close + 2));
}

// A field of the wrong type is reported with its name.
template <class T>
T FieldValue(const nlohmann::json& value, const char* name) {
  try {
    return value.get<T>();
  } catch (const nlohmann::json::type_error& e) {
    throw nlohmann::json::other_error::create(501, fmt::format("\"{}\": {}", name, FieldError(e)),
                                              &value);
  }
}

// A section (adSettings, playOnPosition, ...) that is not an object is
// refused, not read as if it were empty.
const nlohmann::json& Section(const nlohmann::json& value, const char* name) {
  if (!value.is_object())
    throw nlohmann::json::other_error::create(
        501, fmt::format("\"{}\": must be an object, but is {}", name, value.type_name()), &value);
  return value;
}

template <class T>
void Read(const nlohmann::json& data, const char* name, T& field) {
  if (auto it = data.find(name); it != data.end()) field = FieldValue<T>(*it, name);
}

template <class T>
void Read(const nlohmann::json& data, const char* name, std::atomic<T>& field) {
  if (auto it = data.find(name); it != data.end()) field.store(FieldValue<T>(*it, name));
}

LogLevel ReadLogLevel(const nlohmann::json& value) {
  if (value.is_string()) {
    if (auto level = ParseLogLevel(value.get<std::string>())) return *level;
    throw nlohmann::json::other_error::create(
        501,
        fmt::format("logLevel \"{}\" is not a log level",
                    EscapedText(value.get<std::string>(), 40)),
        &value);
  }
  int number = FieldValue<int>(value, "logLevel");
  if (number < 0 || number > static_cast<int>(LogLevel::Debug)) {
    throw nlohmann::json::other_error::create(
        501, fmt::format("logLevel {} is not a log level", number), &value);
  }
  return static_cast<LogLevel>(number);
}

void ReadPlayOnPosition(const nlohmann::json& data, PlayOnPosition& p) {
  Read(data, "useScreenPositioning", p.useScreenPositioning);
  Read(data, "playOnLogoAnchor", p.playOnLogoAnchor);
  Read(data, "playOnLogoSize", p.playOnLogoSize);
  if (auto it = data.find("playOnLogoOffset"); it != data.end()) {
    Section(*it, "playOnLogoOffset");
    Read(*it, "x", p.playOnLogoOffset.x);
    Read(*it, "y", p.playOnLogoOffset.y);
  }
}

void ReadAdSettings(const nlohmann::json& data, AdSettings& a) {
  Read(data, "initializeOnLoad", a.initializeOnLoad);
  Read(data, "showBannerOnLoad", a.showBannerOnLoad);
  Read(data, "adInitializationOrder", a.adInitializationOrder);
  Read(data, "adInitializationDelay", a.adInitializationDelay);
  Read(data, "interstitialInterval", a.interstitialInterval);
  Read(data, "resetTimerOnRewarded", a.resetTimerOnRewarded);
  Read(data, "bannerPosition", a.bannerPosition);
  Read(data, "AOS_IS_AdUnitID", a.AOS_IS_AdUnitID);
  Read(data, "AOS_RV_AdUnitID", a.AOS_RV_AdUnitID);
  Read(data, "AOS_BN_AdUnitID", a.AOS_BN_AdUnitID);
  Read(data, "AOS_IS_Backup_AdUnitID", a.AOS_IS_Backup_AdUnitID);
  Read(data, "AOS_RV_Backup_AdUnitID", a.AOS_RV_Backup_AdUnitID);
  Read(data, "AOS_BN_Backup_AdUnitID", a.AOS_BN_Backup_AdUnitID);
  Read(data, "AOS_APS_AppID", a.AOS_APS_AppID);
  Read(data, "AOS_APS_IS_SlotID", a.AOS_APS_IS_SlotID);
  Read(data, "AOS_APS_RV_SlotID", a.AOS_APS_RV_SlotID);
  Read(data, "AOS_APS_BN_SlotID", a.AOS_APS_BN_SlotID);
  Read(data, "AOS_PlayOnApiKey", a.AOS_PlayOnApiKey);
  Read(data, "AOS_AdvertyApiKey", a.AOS_AdvertyApiKey);
  Read(data, "iOS_IS_AdUnitID", a.iOS_IS_AdUnitID);
  Read(data, "iOS_RV_AdUnitID", a.iOS_RV_AdUnitID);
  Read(data, "iOS_BN_AdUnitID", a.iOS_BN_AdUnitID);
  Read(data, "iOS_IS_Backup_AdUnitID", a.iOS_IS_Backup_AdUnitID);
  Read(data, "iOS_RV_Backup_AdUnitID", a.iOS_RV_Backup_AdUnitID);
  Read(data, "iOS_BN_Backup_AdUnitID", a.iOS_BN_Backup_AdUnitID);
  Read(data, "iOS_APS_AppID", a.iOS_APS_AppID);
  Read(data, "iOS_APS_IS_SlotID", a.iOS_APS_IS_SlotID);
  Read(data, "iOS_APS_RV_SlotID", a.iOS_APS_RV_SlotID);
  Read(data, "iOS_APS_BN_SlotID", a.iOS_APS_BN_SlotID);
  Read(data, "iOS_PlayOnApiKey", a.iOS_PlayOnApiKey);
  Read(data, "iOS_storeID", a.iOS_storeID);
  Read(data, "iOS_AdvertyApiKey", a.iOS_AdvertyApiKey);
  Read(data, "showPlayOnAfterInterstitial", a.showPlayOnAfterInterstitial);
  Read(data, "playOnInterstitialCount", a.playOnInterstitialCount);
  if (auto it = data.find("playOnPosition"); it != data.end())
    ReadPlayOnPosition(Section(*it, "playOnPosition"), a.playOnPosition);
  Read(data, "initializeAdvertyAtStartup", a.initializeAdvertyAtStartup);
}

// Parsed assets of the settings type; files whose fields do not read are
// reported and left out.
std::vector<std::unique_ptr<SolvanySettings>> LoadAll(std::string_view path) {
  std::vector<std::unique_ptr<SolvanySettings>> loaded;
  for (const ResourceAsset& asset : LoadResourceAssets(kTypeName, path)) {
    auto settings = std::make_unique<SolvanySettings>();
    try {
      SolvanySettings::FromJson(asset.data, *settings);
    } catch (const nlohmann::json::exception& e) {
      Debug::LogError(fmt::format("resources: {}: {}", asset.file.string(), e.what()));
      continue;
    }
    loaded.push_back(std::move(settings));
  }
  return loaded;
}

}  // namespace

void SolvanySettings::FromJson(const nlohmann::json& data, SolvanySettings& settings) {
  if (auto it = data.find("logLevel"); it != data.end()) settings.logLevel = ReadLogLevel(*it);
  Read(data, "isTestMode", settings.isTestMode);
  Read(data, "gameId", settings.gameId);
  if (auto it = data.find("adSettings"); it != data.end())
    ReadAdSettings(Section(*it, "adSettings"), settings.adSettings);
}

bool SolvanySettings::UseFile(const std::filesystem::path& path, std::string& error) {
  const std::string name = "SDK settings " + EscapedText(path.string());
  std::string why;
  std::optional<nlohmann::json> data = JsonFile::Read(path, why);
  if (!data) {
    error = name + ": " + why;
    return false;
  }
  if (!data->is_object()) {
    error = name + ": must be a JSON object";
    return false;
  }
  auto type = data->find("type");
  if (type != data->end() && *type != kTypeName) {
    error = name + ": \"type\" is not \"" + kTypeName + "\"";
    return false;
  }
  auto settings = std::make_unique<SolvanySettings>();
  try {
    FromJson(*data, *settings);
  } catch (const nlohmann::json::exception& e) {
    error = name + ": " + FieldError(e);
    return false;
  }
  // The replaced instance may still be read by a vendor thread: kept.
  _instance.store(settings.release(), std::memory_order_release);
  return true;
}

SolvanySettings* SolvanySettings::Instance() {
  if (SolvanySettings* settings = _instance.load(std::memory_order_acquire)) return settings;
  if (lookingUp) return nullptr;
  return Lookup();
}

SolvanySettings* SolvanySettings::Lookup() {
  // Failed lookups repeat on every use, possibly from the vendors' threads:
  // one at a time. A lookup that failed is not read and reported again
  // until an asset file has changed: a broken asset is one line, not one
  // line per use.
  static std::mutex lookupMutex;
  static std::optional<std::string> failedStamp;
  std::lock_guard lock(lookupMutex);
  if (SolvanySettings* settings = _instance.load(std::memory_order_acquire)) return settings;
  // The stamp lists every asset file: taken only once a lookup has failed,
  // so that the first, successful one reads just the settings' folder.
  if (failedStamp && ResourcesStamp() == *failedStamp) return nullptr;

  struct LookingUp {
    LookingUp() { lookingUp = true; }
    ~LookingUp() { lookingUp = false; }
  } guard;
  auto found = LoadAll(ResourcePath);
  if (found.empty()) {
    Debug::Log("NOT found, search all");
    found = LoadAll("");
  }
  if (found.size() == 1) {
    _instance.store(found.front().release(), std::memory_order_release);
  } else {
    // The class name with an "s" appended: the text reads "SolvanySettingss".
    SolvanyLogger::Error(std::string("Found 0 or multiple ") + kTypeName +
                         "s in Resources folder. There should only be one.");
    failedStamp = ResourcesStamp();
  }
  return _instance.load(std::memory_order_acquire);
}

AdSettings* SolvanySettings::AdSettings() {
  SolvanySettings* settings = Instance();
  return settings ? &settings->adSettings : nullptr;
}

LogLevel SolvanySettings::GetLogLevel() {
  SolvanySettings* settings = Instance();
  return settings ? settings->logLevel.load() : SolvanyLogger::DefaultLevel;
}

void SolvanySettings::SetLogLevel(LogLevel logLevel) {
  if (SolvanySettings* settings = Instance()) settings->logLevel = logLevel;
}

}  // namespace Brindlo
