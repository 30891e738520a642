#pragma once
// The project's identifiers, as a record; nothing at run time reads or fills one.

#include <string>

namespace Brindlo {

struct RemoteProjectSettings {
  std::string GameName;
  std::string FacebookAppID;
  std::string FacebookClientToken;
  std::string AndroidBundleID;
  std::string AndroidAdMobAppID;
  std::string iOSBundleID;
  std::string iOSAdMobAppID;
  std::string EngineProjectID;
};

}  // namespace Brindlo
