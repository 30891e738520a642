#pragma once
// The SDK's log levels. A line is written when the configured level is at
// least the line's level.

#include <cstdint>
#include <optional>
#include <string_view>

namespace Brindlo {

enum class LogLevel : std::int32_t {
  None = 0,     ///< nothing is written
  Error = 1,    ///< errors only
  Warning = 2,  ///< errors and warnings (the default)
  Info = 3,     ///< errors, warnings and information
  Debug = 4,    ///< everything
};

/// The level's name as it appears in log lines ("None", "Error", "Warning", "Info", "Debug").
std::string_view LogLevelName(LogLevel level);

/// The level named by text in any case ("info", "DEBUG"), or nothing when no level has that name.
std::optional<LogLevel> ParseLogLevel(std::string_view text);

}  // namespace Brindlo
