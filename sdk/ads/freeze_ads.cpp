/*
 * Keeps the end of a 24-hour freeze as text in PlayerPrefs and tells whether that moment is still
 * ahead. BeginFreeze formats and saves the end; isFrozen parses it back and compares. FormatStamp
 * and ParseStamp must stay in step, since a stamp that does not parse is deleted and the freeze is
 * lost.
 */
#include "sdk/ads/freeze_ads.h"

#include <cstdio>
#include <ctime>

#include <fmt/format.h>

#include "engine/log/escaped_text.h"
#include "engine/store/player_prefs.h"
#include "sdk/core/solvany_logger.h"

namespace Brindlo {

namespace {
using Clock = std::chrono::system_clock;
constexpr auto kFreeze = std::chrono::hours(24);
}  // namespace

std::string FreezeAds::FormatStamp(Clock::time_point when) {
  std::time_t t = Clock::to_time_t(when);
  std::tm local{};
  localtime_r(&t, &local);
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

std::optional<Clock::time_point> FreezeAds::ParseStamp(std::string_view text) {
  // Exactly "YYYY-MM-DD HH:MM:SS +hhmm" (25 characters).
  if (text.size() != 25) return std::nullopt;
  std::string s(text);
  int year, month, day, hour, minute, second, offHours, offMinutes, used = 0;
  char sign;
  // %n stores the number of characters consumed and is not counted in the result, so success means
  // nine fields with used at 25. sscanf also skips blanks and accepts signs before numbers, which
  // is why each position is checked again below.
  if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d %c%2d%2d%n", &year, &month, &day, &hour,
                  &minute, &second, &sign, &offHours, &offMinutes, &used) != 9 ||
      used != 25)
    return std::nullopt;
  for (std::size_t i : {4u, 7u})
    if (s[i] != '-') return std::nullopt;
  if (s[10] != ' ' || s[13] != ':' || s[16] != ':' || s[19] != ' ') return std::nullopt;
  for (std::size_t i = 0; i < s.size(); ++i) {
    bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16 || i == 19 || i == 20;
    if (!separator && (s[i] < '0' || s[i] > '9')) return std::nullopt;
  }
  if ((sign != '+' && sign != '-') || month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 ||
      minute > 59 || second > 60 || offHours > 14 || offMinutes > 59)
    return std::nullopt;
  // The store may hold any text: a year the clock cannot count in (its
  // nanoseconds span 1678 to 2262) is not a stamp this code wrote.
  if (year < 1970 || year > 2200) return std::nullopt;
  std::tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  // timegm rewrites its argument, so the values as read are kept for the comparison.
  std::tm check = utc;
  std::time_t asUtc = timegm(&utc);
  // timegm normalises out-of-range days (Feb 30); such a stamp is not one we wrote.
  if (utc.tm_mday != check.tm_mday || utc.tm_mon != check.tm_mon) return std::nullopt;
  // Local time minus its offset is UTC: 12:00:00 +0200 gives 7200 seconds and 10:00:00 UTC, while
  // -0530 gives -19800 and moves the time forward.
  long offset = (offHours * 3600L + offMinutes * 60L) * (sign == '-' ? -1 : 1);
  return Clock::from_time_t(asUtc - offset);
}

void FreezeAds::BeginFreeze(Clock::time_point now) {
  PlayerPrefs::SetString(FREEZE_ADS_TIMESTAMP, FormatStamp(now + kFreeze));
  PlayerPrefs::Save();
}

bool FreezeAds::isFrozen(Clock::time_point now) {
  std::string text = PlayerPrefs::GetString(FREEZE_ADS_TIMESTAMP, "");
  // The end itself no longer counts as frozen. An expired stamp stays in the store.
  if (auto until = ParseStamp(text)) return now < *until;
  SolvanyLogger::Warn("Failed to parse freeze time: " + EscapedText(text));
  PlayerPrefs::DeleteKey(FREEZE_ADS_TIMESTAMP);
  return false;
}

void FreezeAds::BeginFreeze() {
  BeginFreeze(Clock::now());
}

bool FreezeAds::isFrozen() {
  return isFrozen(Clock::now());
}

}  // namespace Brindlo
