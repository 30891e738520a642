/*
 * Translates log levels to names and back through one table, so written and parsed spellings
 * agree; a value outside the table is named "Unknown".
 */
#include "sdk/core/log_level.h"

#include "engine/core/enum_names.h"

namespace Brindlo {

namespace {

constexpr auto kLevelNames = MakeEnumNames<LogLevel>({
    {LogLevel::None, "None"},
    {LogLevel::Error, "Error"},
    {LogLevel::Warning, "Warning"},
    {LogLevel::Info, "Info"},
    {LogLevel::Debug, "Debug"},
});

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  return kLevelNames.Name(level, "Unknown");
}

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
  return kLevelNames.ParseIgnoringCase(text);
}

}  // namespace Brindlo
