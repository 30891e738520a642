/*
 * Checks the 24-hour ad freeze and the text stamp in PlayerPrefs that carries it. BeginFreeze
 * stores the start, and isFrozen parses it and compares it with the given time. The last two cases
 * test formatting and parsing on their own.
 */
#include "sdk/ads/freeze_ads.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/log/log.h"
#include "engine/store/player_prefs.h"

namespace Brindlo {
namespace {

using namespace std::chrono;

TEST(FreezeAds, WithoutAStampItWarnsAndIsNotFrozen) {
  CaptureLogSink log;
  EXPECT_FALSE(FreezeAds::isFrozen());
  // Nothing is stored, so the line ends right after the colon.
  EXPECT_TRUE(log.Has("[SOLVANY][WARN] Failed to parse freeze time: "));
}

TEST(FreezeAds, AFreezeLasts24Hours) {
  auto now = system_clock::now();
  FreezeAds::BeginFreeze(now);
  EXPECT_TRUE(FreezeAds::isFrozen(now));
  EXPECT_TRUE(FreezeAds::isFrozen(now + hours(23)));
  // The end is tested one second late because the stamp keeps whole seconds only.
  EXPECT_FALSE(FreezeAds::isFrozen(now + hours(24) + seconds(1)));
  EXPECT_TRUE(PlayerPrefs::HasKey(FreezeAds::FREEZE_ADS_TIMESTAMP));
}

TEST(FreezeAds, AnUnreadableStampIsWarnedAboutAndDeleted) {
  CaptureLogSink log;
  PlayerPrefs::SetString(FreezeAds::FREEZE_ADS_TIMESTAMP, "12/03/2024 10:00");
  EXPECT_FALSE(FreezeAds::isFrozen());
  EXPECT_TRUE(log.Has("[SOLVANY][WARN] Failed to parse freeze time: 12/03/2024 10:00"));
  // Deleting the stamp means that the next check finds none and does not parse the same bad text
  // again.
  EXPECT_FALSE(PlayerPrefs::HasKey(FreezeAds::FREEZE_ADS_TIMESTAMP));
}

// The stamp keeps its UTC offset, so it reads back to the same moment in any
// time zone, also in the hour that a daylight-saving change repeats.
TEST(FreezeAds, TheStampReadsBackToTheSameSecondInAnyTimeZone) {
  const char* zones[] = {"UTC", "Europe/Berlin", "America/New_York", "Asia/Kolkata"};
  // 2024-10-27 00:30 UTC is 02:30 CEST, in the hour Berlin repeats that night.
  const sys_seconds moments[] = {sys_days{2024y / 10 / 27} + minutes(30),
                                 sys_days{2025y / 3 / 1} + hours(12)};
  for (const char* zone : zones) {
    setenv("TZ", zone, 1);
    // The C library has to reread TZ, which holds for the whole process, before the next stamp is
    // formatted.
    tzset();
    for (sys_seconds moment : moments) {
      system_clock::time_point when = moment;
      std::string text = FreezeAds::FormatStamp(when);
      auto back = FreezeAds::ParseStamp(text);
      ASSERT_TRUE(back.has_value()) << zone << " " << text;
      EXPECT_EQ(*back, when) << zone << " " << text;
    }
  }
}

TEST(FreezeAds, OnlyTheStampFormIsAccepted) {
  // The list covers impossible dates, a missing offset, a wrong separator, an offset with a colon,
  // a stray letter and years outside the clock's range.
  const char* bad[] = {"",
                       "2024-02-30 10:00:00 +0000",
                       "2024-13-01 10:00:00 +0000",
                       "2024-01-01 10:00:00",
                       "2024-01-01T10:00:00 +0000",
                       "2024-01-01 10:00:00 +00:00",
                       "2024-01-01 10:00:0x +0000",
                       "1013-12-24 10:00:00 +0100",  // before the clock's range
                       "9999-12-31 23:59:59 +0000"};
  for (const char* text : bad) EXPECT_FALSE(FreezeAds::ParseStamp(text).has_value()) << text;
  // A negative offset that is not a whole hour is valid.
  EXPECT_TRUE(FreezeAds::ParseStamp("2024-01-01 10:00:00 -0530").has_value());
}

}  // namespace
}  // namespace Brindlo
