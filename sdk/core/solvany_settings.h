#pragma once
// The SDK's settings asset: log level, test-mode flag, game identifier and
// the ad configuration. Looked up once among the app's resources (a JSON
// asset of type "SolvanySettings", normally under resources/SolvanySettings/)
// and kept for the life of the process.
//
// Threads: the first lookup must run on the main thread. Later reads of the
// cached instance may come from any thread; the log level may be changed from
// any thread. A failed lookup is repeated on a later use once an asset file
// has changed (until then it is neither read nor reported again).

#include <atomic>
#include <filesystem>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "sdk/core/ad_settings.h"
#include "sdk/core/log_level.h"

namespace Brindlo {

class SolvanySettings {
 public:
  /// The resource path searched first.
  static constexpr const char* ResourcePath = "SolvanySettings";

  /// Filter of SolvanyLogger. Atomic because SetLogLevel may race the logger
  /// on the vendors' threads.
  std::atomic<LogLevel> logLevel{LogLevel::Warning};
  /// Shown in the start-up banner.
  bool isTestMode = false;
  Brindlo::AdSettings adSettings;
  /// Identifier of the game, kept with the settings.
  std::string gameId;

  /// The settings asset, found on first use; none when the lookup fails (it
  /// has then written "Found 0 or multiple ..." through the logger).
  static SolvanySettings* Instance();
  /// adSettings of Instance(), or none when there is no instance.
  static Brindlo::AdSettings* AdSettings();
  /// logLevel of Instance(); the logger's default level when there is none.
  static LogLevel GetLogLevel();
  /// Sets logLevel of Instance() in memory for the rest of the process; the
  /// next line written uses it. Does nothing when there is no instance.
  static void SetLogLevel(LogLevel logLevel);

  /// Makes the settings file at path (of the same form as the resource
  /// asset) the instance instead of the resources' asset. Main thread, before
  /// the first lookup. False, with error naming the file, when it cannot be
  /// read or a field has the wrong type; the instance is then unchanged.
  static bool UseFile(const std::filesystem::path& path, std::string& error);

  /// Reads an asset's fields; fields it does not hold keep their defaults.
  /// Throws nlohmann::json::exception when a field has the wrong type.
  static void FromJson(const nlohmann::json& data, SolvanySettings& settings);

 private:
  // The fixtures' reset entry (sdk/bootstrap/sdk_state_reset.h).
  friend void ResetSdkState();
  static SolvanySettings* Lookup();
  static std::atomic<SolvanySettings*> _instance;
};

}  // namespace Brindlo
