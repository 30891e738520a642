#pragma once
// The SDK's only way of reporting. Every line is SOLVANY_TAG, a level tag, one
// space and the message, written to the engine log when the configured level
// of the settings allows it. Any thread may call once the settings are loaded.
//
// Without a settings asset the lines are filtered at the default level,
// Warning: errors and warnings still reach the log, information and debug
// lines do not.

#include <concepts>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <fmt/format.h>

#include "sdk/core/log_level.h"

namespace Brindlo {

class SolvanyLogger {
 public:
  static constexpr std::string_view SOLVANY_TAG = "[SOLVANY]";
  static constexpr std::string_view ERROR_TAG = "[ERROR]";
  static constexpr std::string_view WARN_TAG = "[WARN]";
  static constexpr std::string_view INFO_TAG = "[INFO]";
  static constexpr std::string_view DEBUG_TAG = "[DEBUG]";

  /// Level used when there is no settings asset to read the level from.
  static constexpr LogLevel DefaultLevel = LogLevel::Warning;

  /// An error line, written at the engine's error severity.
  static void Error(std::string_view message);
  /// An error line with the text form of any value: numbers as written by
  /// fmt, bools as "True"/"False", none (nullptr, empty optional) as "".
  static void Error(std::nullptr_t) { Error(std::string_view()); }
  template <class T>
  requires(!std::convertible_to<const T&, std::string_view>) static void Error(const T& value) {
    Error(TextOf(value));
  }
  /// A warning line, written at the engine's warning severity.
  static void Warn(std::string_view message);
  /// An information line, written at ordinary severity.
  static void Info(std::string_view message);
  /// A debug line, written at ordinary severity.
  static void Debug(std::string_view message);

  /// True when a line of this level would be written now.
  static bool Enabled(LogLevel lineLevel);

 private:
  static std::string TextOf(std::nullptr_t) { return ""; }
  static std::string TextOf(bool value) { return value ? "True" : "False"; }
  template <class T>
  static std::string TextOf(const std::optional<T>& value) {
    return value ? TextOf(*value) : std::string();
  }
  template <class T>
  static std::string TextOf(const T& value) {
    return fmt::format("{}", value);
  }
};

}  // namespace Brindlo
