/*
 * Checks how SolvanySettings::Instance() finds its asset and which values the fields then hold.
 * The lookup tries the SolvanySettings folder first and searches all resources only if nothing is
 * there; it succeeds with exactly one match, which is then cached. Tests write their assets into a
 * private folder and judge the lookup by the returned pointer and the captured log lines.
 * SetLogLevel and UseFile are checked as ways to change the settings in use without editing the
 * asset.
 */
#include "sdk/core/solvany_settings.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/sdk/core/resource_fixture.h"

using Brindlo::LogLevel;
using Brindlo::SolvanySettings;

namespace {

// The same message serves for no match and for several. Tests compare it in full, so it must equal
// the logged text to the letter, prefix included.
const char* kMissing =
    "[SOLVANY][ERROR] Found 0 or multiple SolvanySettingss in Resources folder. There should only "
    "be one.";

class SolvanySettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::SetStderr(false); }
  ResourceFolder resources;
  CaptureLogSink sink;
};

}  // namespace

TEST_F(SolvanySettingsTest, OneAssetUnderThePathIsFoundWithoutTheWiderSearch) {
  resources.WriteSettings("SolvanySettings/SolvanySettings.json", "\"gameId\": \"under\"");
  resources.WriteSettings("Other/Elsewhere.json", "\"gameId\": \"elsewhere\"");
  SolvanySettings* settings = SolvanySettings::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->gameId, "under");
  // The wider search announces itself in the log, so silence shows that it was not run. It would
  // also have met two assets and failed.
  EXPECT_TRUE(sink.Lines().empty());
  EXPECT_EQ(SolvanySettings::Instance(), settings);  // cached
}

TEST_F(SolvanySettingsTest, OneAssetElsewhereIsFoundByTheWiderSearch) {
  resources.WriteSettings("Other/Deep/Elsewhere.json", "\"gameId\": \"elsewhere\"");
  // An asset of another type must not count, or there would be two matches and the lookup would
  // fail.
  resources.Write("Other/NotSettings.json", R"({"type": "CrossPromotionList"})");
  SolvanySettings* settings = SolvanySettings::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->gameId, "elsewhere");
  ASSERT_EQ(sink.Lines().size(), 1u);
  EXPECT_EQ(sink.Lines()[0].severity, LogSeverity::Log);
  EXPECT_EQ(sink.Lines()[0].text, "NOT found, search all");
}

TEST_F(SolvanySettingsTest, TwoAssetsUnderThePathFailAtOnce) {
  resources.WriteSettings("SolvanySettings/A.json");
  resources.WriteSettings("SolvanySettings/B.json");
  EXPECT_EQ(SolvanySettings::Instance(), nullptr);
  // The error is the only line: two matches under the path end the lookup without the wider
  // search.
  ASSERT_EQ(sink.Lines().size(), 1u);
  EXPECT_EQ(sink.Lines()[0].severity, LogSeverity::Error);
  EXPECT_EQ(sink.Lines()[0].text, kMissing);
  // With no settings to take them from, the ad settings are null as well, so callers have to
  // check.
  EXPECT_EQ(SolvanySettings::AdSettings(), nullptr);
}

TEST_F(SolvanySettingsTest, AFailedLookupIsRepeatedAndCanLaterSucceed) {
  EXPECT_EQ(SolvanySettings::Instance(), nullptr);
  EXPECT_EQ(sink.Texts(), (std::vector<std::string>{"NOT found, search all", kMissing}));
  // The new file changes the folder, which makes the next call look again instead of repeating the
  // earlier failure.
  resources.WriteSettings("SolvanySettings/SolvanySettings.json");
  EXPECT_NE(SolvanySettings::Instance(), nullptr);
}

TEST_F(SolvanySettingsTest, AMalformedAssetIsReportedAndNotCounted) {
  resources.Write("SolvanySettings/Broken.json", "{ not json");
  resources.WriteSettings("SolvanySettings/Bad.json", "\"logLevel\": \"Loud\"");
  resources.WriteSettings("SolvanySettings/Good.json");
  EXPECT_NE(SolvanySettings::Instance(), nullptr);
  // One report for the text that is not JSON and one for the unknown level name. Neither file
  // counts, so Good.json is the single match.
  EXPECT_EQ(sink.Count("resources: "), 2);
}

TEST_F(SolvanySettingsTest, AssetFieldsOverrideTheDefaults) {
  // WriteSettings puts the type field and a comma in front of this text, so it holds bare fields
  // without outer braces.
  resources.WriteSettings("SolvanySettings/SolvanySettings.json", R"(
    "logLevel": "Info", "isTestMode": true,
    "adSettings": {"initializeOnLoad": false, "interstitialInterval": 45.5,
                   "AOS_IS_AdUnitID": "0123456789abcdef",
                   "playOnPosition": {"useScreenPositioning": true, "playOnLogoOffset": {"x": 3}}})");
  SolvanySettings* s = SolvanySettings::Instance();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->logLevel, LogLevel::Info);
  EXPECT_TRUE(s->isTestMode);
  EXPECT_FALSE(s->adSettings.initializeOnLoad);
  EXPECT_TRUE(s->adSettings.showBannerOnLoad);  // default kept
  EXPECT_FLOAT_EQ(s->adSettings.interstitialInterval, 45.5f);
  // An ad type counts as present once its unit id is set; the asset gives one for interstitials
  // and none for banners.
  EXPECT_TRUE(s->adSettings.hasInterstitial());
  EXPECT_FALSE(s->adSettings.hasBanner());
  // The asset gives only x, so y keeps its default of 150: objects are merged field by field, not
  // replaced.
  EXPECT_EQ(s->adSettings.playOnPosition.playOnLogoOffset, (Brindlo::IntPair{3, 150}));
  EXPECT_EQ(s->adSettings.adInitializationOrder, 84);
}

TEST_F(SolvanySettingsTest, SetLogLevelChangesTheLevelInMemory) {
  resources.WriteSettings("SolvanySettings/SolvanySettings.json");
  EXPECT_EQ(SolvanySettings::GetLogLevel(), LogLevel::Warning);
  SolvanySettings::SetLogLevel(LogLevel::Debug);
  EXPECT_EQ(SolvanySettings::GetLogLevel(), LogLevel::Debug);
}

// Uses no ResourceFolder, so the lookup runs on the game's own resources. It fails if that asset
// is missing, is not unique, or has another log level or test mode.
TEST(SettingsAssetOfTheGame, IsFoundUnderItsPath) {
  CaptureLogSink sink;
  Debug::SetStderr(false);
  SolvanySettings* settings = SolvanySettings::Instance();
  ASSERT_NE(settings, nullptr);
  EXPECT_EQ(settings->logLevel, LogLevel::Warning);
  EXPECT_FALSE(settings->isTestMode);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(SolvanySettingsTest, ABrokenAssetIsReadAndReportedOnceWhileItStaysAsItIs) {
  resources.Write("SolvanySettings/SolvanySettings.json", "{ \"type\": \"SolvanySettings\", ");
  // Five calls on an unchanged folder may read the file only once; otherwise each call would add
  // another pair of reports.
  for (int use = 0; use < 5; ++use) EXPECT_EQ(SolvanySettings::Instance(), nullptr);
  EXPECT_EQ(sink.Count("resources: "), 1);
  EXPECT_EQ(sink.Count(kMissing), 1);
  resources.WriteSettings("SolvanySettings/SolvanySettings.json");  // mended
  EXPECT_NE(SolvanySettings::Instance(), nullptr);
}

TEST_F(SolvanySettingsTest, ASettingsFileReplacesTheAsset) {
  resources.WriteSettings("SolvanySettings/SolvanySettings.json", "\"gameId\": \"asset\"");
  // Lies outside the SolvanySettings folder, so the ordinary lookup would prefer the other asset.
  resources.WriteSettings("Given.json", "\"gameId\": \"given\"");
  std::string error;
  ASSERT_TRUE(SolvanySettings::UseFile(resources.root() / "Given.json", error)) << error;
  EXPECT_EQ(SolvanySettings::Instance()->gameId, "given");
}

// A file named on the command line that cannot serve as settings is refused
// with one readable line naming it, and the settings in use stay as they were.
TEST_F(SolvanySettingsTest, ABadSettingsFileIsRefusedWithAReadableReason) {
  // The text is a std::string so that rows can be built at run time, with a given length or by
  // repetition.
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // Each row is meant to fail for one reason. The 100 brackets are balanced, so only their depth
  // exceeds the limit of 64. The large text is 17 << 20 spaces, or 17 MiB, before a valid object,
  // so only its size is over 16 MiB.
  const std::vector<Case> cases = {
      {"empty", "", "not valid JSON: parse error at line 1, column 1"},
      {"binary", std::string("\x95\x01\xff", 3), "not valid JSON: parse error at line 1, column 1"},
      {"too deep", std::string(100, '[') + std::string(100, ']'), "nested deeper than 64 levels"},
      {"too large", std::string(17 << 20, ' ') + "{}", "larger than 16 MiB"},
      {"an array", "[1]", "must be a JSON object"},
      {"another type", R"({"type": "CrossPromotionList"})", "\"type\" is not \"SolvanySettings\""},
      {"a field of the wrong type", R"({"isTestMode": "yes"})",
       "\"isTestMode\": type must be boolean, but is string"},
      {"a section that is not an object", R"({"adSettings": [1, 2]})",
       "\"adSettings\": must be an object, but is array"},
      {"a nested field of the wrong type", R"({"adSettings": {"interstitialInterval": []}})",
       "\"interstitialInterval\": type must be number, but is array"},
  };
  resources.WriteSettings("SolvanySettings/SolvanySettings.json", "\"gameId\": \"asset\"");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each round overwrites the same file. It stays outside the SolvanySettings folder, so the
    // asset lookup still has its single match.
    resources.Write("Bad.json", c.text);
    std::string error;
    EXPECT_FALSE(SolvanySettings::UseFile(resources.root() / "Bad.json", error));
    const std::string file = (resources.root() / "Bad.json").string();
    // rfind with position 0 can match only at the start, so this checks that the message begins
    // with the file's name.
    EXPECT_EQ(error.rfind("SDK settings " + file + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_EQ(error.find('\xff'), std::string::npos) << "bytes of the file are escaped";
    // Checked after each refusal, because a file that fails halfway through its fields must not
    // leave some of them in the settings.
    EXPECT_EQ(SolvanySettings::Instance()->gameId, "asset");
  }
}
