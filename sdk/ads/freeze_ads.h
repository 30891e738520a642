#pragma once
// A 24-hour freeze stamp in the persistent store. Nothing in the SDK
// consults it yet; it is there for code that wants to hold ads back.
//
// The stamp is written as "YYYY-MM-DD HH:MM:SS +hhmm": the local date and
// time with its offset from UTC, so that it stays unambiguous across
// daylight-saving changes. ParseStamp reads exactly that form back.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Brindlo {

class FreezeAds {
 public:
  static constexpr const char* FREEZE_ADS_TIMESTAMP = "Brindlo_FreezeAds_TimeStamp";

  /// Stores the end of a freeze 24 hours from now and writes the store out.
  static void BeginFreeze();
  /// True while the stored end lies in the future. A missing or unreadable
  /// stamp writes a warning, is deleted and gives false.
  static bool isFrozen();

  /// The same with an explicit "now" (tests use it to move 24 hours on).
  static void BeginFreeze(std::chrono::system_clock::time_point now);
  static bool isFrozen(std::chrono::system_clock::time_point now);

  /// The stamp text of a moment, in local time.
  static std::string FormatStamp(std::chrono::system_clock::time_point when);
  /// The moment of a stamp text, or nothing when it is not in the stamp form.
  static std::optional<std::chrono::system_clock::time_point> ParseStamp(std::string_view text);
};

}  // namespace Brindlo
