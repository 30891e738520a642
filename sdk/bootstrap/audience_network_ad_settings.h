#pragma once
// Data-processing options for the social SDK's ad network, passed through
// the Java bridge to its class "com.facebook.ads.AdSettings". A failure (the
// class or method missing, a bridge failure) is written to the engine log as
// "SetDataProcessingOptions: " and the failure's message; the call then
// returns normally. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

namespace AudienceNetwork {

class AdSettings {
 public:
  static constexpr const char* JavaClassName = "com.facebook.ads.AdSettings";

  /// Passes the options ({} for none, {"LDU"} for limited data use).
  static void SetDataProcessingOptions(const std::vector<std::string>& dataProcessingOptions);
  /// The same with the country and state codes of the options.
  static void SetDataProcessingOptions(const std::vector<std::string>& dataProcessingOptions,
                                       std::int32_t country, std::int32_t state);
};

}  // namespace AudienceNetwork
