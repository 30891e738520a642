/*
 * Builds AccessData values on the device, from constants and the "AccessDataConfig" resource.
 * BackupSetup picks the section for the platform and falls back to TestSetup for a platform it
 * does not know. A missing asset, section or key does not fail: it ends as an empty string in the
 * field concerned.
 */
#include "sdk/core/access_data.h"

#include <nlohmann/json.hpp>

#include "engine/core/enum_names.h"
#include "platform/android/android_device.h"
#include "sdk/core/resource_assets.h"
#include "sdk/core/solvany_logger.h"

namespace Brindlo {

namespace {

// A section of the access-data configuration ("test", "android", "ios").
nlohmann::json Section(const char* name) {
  auto assets = LoadResourceAssets("AccessDataConfig", "AccessData");
  // Exactly one asset is accepted: with none, or with two, the section counts as empty.
  if (assets.size() != 1) return nlohmann::json::object();
  const nlohmann::json& data = assets.front().data;
  auto it = data.find(name);
  // Returned by value, since the JSON it comes from belongs to the local asset list.
  return it != data.end() && it->is_object() ? *it : nlohmann::json::object();
}

// A value of another type, such as a number, is treated like a missing key, which avoids the
// exception that get would throw.
std::string Text(const nlohmann::json& section, const char* key) {
  auto it = section.find(key);
  return it != section.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Fills in only the fields below; the store ID and the audio-ad and Adverty keys keep AccessData's
// defaults.
AccessData Backup(std::int32_t platform, const char* sectionName) {
  nlohmann::json section = Section(sectionName);
  AccessData data;
  data.BundleId = AndroidDevice::Current().Profile().packageName;
  data.Platform = platform;
  data.InterstitialInterval = 30;
  data.InterstitialAdUnitId = Text(section, "InterstitialAdUnitId");
  data.RewardedAdUnitId = Text(section, "RewardedAdUnitId");
  data.BannerAdUnitId = Text(section, "BannerAdUnitId");
  data.AdvertySandboxMode = false;
  return data;
}

}  // namespace

std::string RuntimePlatformName(RuntimePlatform platform) {
  constexpr auto kNames = MakeEnumNames<RuntimePlatform>({
      {RuntimePlatform::IPhonePlayer, "IPhonePlayer"},
      {RuntimePlatform::Android, "Android"},
      {RuntimePlatform::LinuxPlayer, "LinuxPlayer"},
  });
  std::string_view name = kNames.Name(platform);
  // A platform without an entry is shown by its number, so a value of 99 gives "99".
  return name.empty() ? std::to_string(static_cast<std::int32_t>(platform)) : std::string(name);
}

AccessData AccessData::TestSetup() {
  SolvanyLogger::Info("TestSetup");
  nlohmann::json section = Section("test");
  AccessData data;
  data.BundleId = AndroidDevice::Current().Profile().packageName;
  data.Platform = 1;
  data.InterstitialInterval = 30;
  // The ad unit IDs are fixed texts here; only the keys and the store ID come from the "test"
  // section.
  data.InterstitialAdUnitId = "InterstitialAdUnitID";
  data.BannerAdUnitId = "BannerAdUnitID";
  data.RewardedAdUnitId = "RewardedAdUnitID";
  data.OdeeoKey = Text(section, "OdeeoKey");
  data.StoreId = Text(section, "StoreId");
  data.AdvertySandboxMode = true;
  data.AdvertyKey = Text(section, "AdvertyKey");
  data.Extra = "";
  return data;
}

AccessData AccessData::BackupSetup(RuntimePlatform platform) {
  SolvanyLogger::Info("BackupSetup for MW - " + RuntimePlatformName(platform));
  // Compares the numeric value: 8 reads "ios" and reports Platform 2, while 11 reads "android" and
  // reports Platform 1. Any other value gets the test data, with Platform 1 and the sandbox mode
  // on.
  switch (static_cast<std::int32_t>(platform)) {
    case 8:
      return Backup(2, "ios");
    case 11:
      return Backup(1, "android");
    default:
      SolvanyLogger::Info("BackupSetup failed");
      return TestSetup();
  }
}

}  // namespace Brindlo
