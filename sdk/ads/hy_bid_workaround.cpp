/*
 * Registers SetOffset with the engine during static initialisation; when run, it boxes the offset
 * as a Java Integer and passes it to two static HyBid setters, turning a std::exception into a log
 * line.
 */
#include "sdk/ads/hy_bid_workaround.h"

#include <exception>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/android/java_class.h"

namespace Brindlo {

namespace {

// The comma expression runs the registration for its side effect and yields true.
const bool registered = (Engine::RunBeforeFirstSceneLoad(&HyBidWorkaround::SetOffset), true);

}  // namespace

bool HyBidWorkaround::Registered() {
  return registered;
}

void HyBidWorkaround::SetOffset() {
  // Both references are given back, the Integer first, whichever step fails.
  std::optional<JavaClass> hyBid;
  std::optional<JavaNewObject> offset;
  try {
    hyBid.emplace("net.pubnative.lite.sdk.HyBid");
    offset.emplace("java.lang.Integer", std::vector<JavaValue>{INTERSTITIAL_SKIP_OFFSET});
    hyBid->CallStatic("setHtmlInterstitialSkipOffset", {offset->object()});
    hyBid->CallStatic("setVideoInterstitialSkipOffset", {offset->object()});
    Debug::Log(fmt::format("[FIX] Setting HyBid skip offset set to {}s", INTERSTITIAL_SKIP_OFFSET));
  } catch (const std::exception& e) {
    Debug::Log(e.what());
  }
  // A throw above can leave either optional empty, so only what was created is released.
  if (offset) offset->Release();
  if (hyBid) hyBid->Release();
}

}  // namespace Brindlo
