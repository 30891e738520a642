/*
 * Runs the HyBid skip-offset fix against simulated Android devices with and without the HyBid
 * class. The cases read the class's static fields back, compare the log and check that the Java
 * references taken on the way are released. The last case leaves the call to the engine, which
 * makes it when the first scene is about to load.
 */
#include "sdk/ads/hy_bid_workaround.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/android/android_device.h"
#include "platform/android/system_classes.h"
#include "testing/shipped_device.h"

namespace Brindlo {
namespace {

// Returns no value when the device has no such field, so a device without the class can be
// compared with an expected nullopt in the same way as a set offset.
std::optional<int> Offset(const char* field) {
  auto value = AndroidDevice::Current().StaticValue(std::string(kHyBidClass) + "." + field);
  if (!value) return std::nullopt;
  return value->AsInt();
}

// One device with its expected result: line is the single line to be logged, and absent is text
// from the opposite outcome that must not appear.
struct HyBidCase {
  const char* device;
  std::optional<int> offset;
  const char* line;
  const char* absent;
};

TEST(HyBidWorkaround, SetsBothOffsetsOrLogsTheErrorAndGivesEveryReferenceBack) {
  Debug::SetStderr(false);
  const HyBidCase cases[] = {
      {"hybid.json", 5, "[FIX] Setting HyBid skip offset set to 5s", "ClassNotFoundException"},
      {"default.json", std::nullopt,
       "java.lang.ClassNotFoundException: net.pubnative.lite.sdk.HyBid", "[FIX]"},
  };
  for (const HyBidCase& c : cases) {
    SCOPED_TRACE(c.device);
    AndroidDevice& device = AndroidDevice::Current();
    device.Use(ShippedDevice(c.device));
    CaptureLogSink log;
    HyBidWorkaround::SetOffset();
    EXPECT_EQ(Offset("htmlSkipOffset"), c.offset);
    EXPECT_EQ(Offset("videoSkipOffset"), c.offset);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, c.line);
    EXPECT_EQ(log.Lines()[0].severity, LogSeverity::Log);
    EXPECT_FALSE(log.HasSubstring(c.absent));
    EXPECT_EQ(device.HeldReferenceCount(), 0);
  }
}

TEST(HyBidWorkaround, TheIntegerGoesBackBeforeTheClassAlsoWhenACallFails) {
  Debug::SetStderr(false);
  AndroidDevice& device = AndroidDevice::Current();
  device.Use(ShippedDevice("hybid.json"));
  // An older HyBid SDK without the video setter.
  JavaClassDef old;
  // The HTML setter exists and succeeds, so the fix fails at its second call, when it already
  // holds both references.
  old.staticMethods["setHtmlInterstitialSkipOffset"] = [](const std::vector<JavaValue>&) {
    return JavaValue();
  };
  device.Define(kHyBidClass, old);
  CaptureLogSink log;
  HyBidWorkaround::SetOffset();
  // The full class is put back before the checks, so a failed assertion cannot leave the reduced
  // one defined.
  device.Define(kHyBidClass, SystemClassDefs(device).at(kHyBidClass));
  EXPECT_TRUE(
      log.Has("java.lang.NoSuchMethodError: net.pubnative.lite.sdk.HyBid."
              "setVideoInterstitialSkipOffset"));
  EXPECT_FALSE(log.HasSubstring("[FIX]"));
  auto refs = device.References();
  ASSERT_EQ(refs.size(), 2u);
  EXPECT_EQ(refs[0].what, "class net.pubnative.lite.sdk.HyBid");
  EXPECT_EQ(refs[1].what, "object java.lang.Integer");
  // The class was taken first (1) and the Integer second (2), so they are released in reverse
  // order although the call threw.
  EXPECT_EQ(device.ReleaseOrder(), (std::vector<int>{2, 1}));
}

// The engine runs the fix once per process before the first scene loads; this
// is the only case of its program that loads a scene.
TEST(HyBidWorkaround, RunsByItselfBeforeTheFirstSceneLoads) {
  Debug::SetStderr(false);
  ASSERT_TRUE(HyBidWorkaround::Registered());
  AndroidDevice::Current().Use(ShippedDevice("hybid.json"));
  CaptureLogSink log;
  std::optional<int> offsetAtFirstScene;
  // The callback reads the offset after the scene has loaded; finding 5 there proves that the fix
  // ran earlier.
  Engine::RunAfterFirstSceneLoad([&] { offsetAtFirstScene = Offset("videoSkipOffset"); });
  Engine engine;
  Engine::NotifySceneLoading();
  EXPECT_EQ(log.Count("[FIX] Setting HyBid skip offset set to 5s"), 1);
  Scene& scene = engine.AttachScene(std::make_unique<Scene>("first"));
  engine.NotifySceneLoaded(scene);
  EXPECT_EQ(offsetAtFirstScene, 5);
  // The count is still 1 after the scene has loaded, so the fix did not run a second time.
  EXPECT_EQ(log.Count("[FIX] Setting HyBid skip offset set to 5s"), 1);
}

}  // namespace
}  // namespace Brindlo
