/*
 * Forwards the data-processing options to a static Java method, choosing the Java overload by the
 * number of arguments.
 */
#include "sdk/bootstrap/audience_network_ad_settings.h"

#include <exception>

#include "engine/log/log.h"
#include "platform/android/java_class.h"

namespace AudienceNetwork {

namespace {

// Shared by both overloads, so a bridge exception is logged here and does not reach the start-up
// sequence.
void CallSetDataProcessingOptions(const std::vector<JavaValue>& args) {
  try {
    JavaClass(AdSettings::JavaClassName).CallStatic("setDataProcessingOptions", args);
  } catch (const std::exception& e) {
    Debug::Log(std::string("SetDataProcessingOptions: ") + e.what());
  }
}

}  // namespace

void AdSettings::SetDataProcessingOptions(const std::vector<std::string>& dataProcessingOptions) {
  // The whole list travels as one Java array argument: {"LDU"} gives one argument, not one per
  // option.
  CallSetDataProcessingOptions({JavaStringArray(dataProcessingOptions)});
}

void AdSettings::SetDataProcessingOptions(const std::vector<std::string>& dataProcessingOptions,
                                          std::int32_t country, std::int32_t state) {
  CallSetDataProcessingOptions({JavaStringArray(dataProcessingOptions), country, state});
}

}  // namespace AudienceNetwork
