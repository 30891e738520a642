/*
 * Filters and formats the SDK's log lines. Each level method asks Enabled first and builds its
 * line only when allowed, so a refused line costs no formatting, though the check may itself start
 * the settings lookup.
 */
#include "sdk/core/solvany_logger.h"

#include "engine/log/log.h"
#include "sdk/core/solvany_settings.h"

namespace Brindlo {

namespace {

void WriteLine(LogSeverity severity, std::string_view levelTag, std::string_view message) {
  std::string line;
  line.reserve(SolvanyLogger::SOLVANY_TAG.size() + levelTag.size() + 1 + message.size());
  line.append(SolvanyLogger::SOLVANY_TAG).append(levelTag).append(" ").append(message);
  ::Debug::Write(severity, line);
}

}  // namespace

bool SolvanyLogger::Enabled(LogLevel lineLevel) {
  // Instance() answers none while it is itself looking the settings up on
  // this thread, so the lookup can report its failure through here.
  const SolvanySettings* settings = SolvanySettings::Instance();
  LogLevel configured =
      settings ? settings->logLevel.load(std::memory_order_relaxed) : DefaultLevel;
  // Levels rise with detail: a configured Warning (2) lets Error (1) through and stops Info (3),
  // while None (0) stops all four line levels.
  return static_cast<int>(configured) >= static_cast<int>(lineLevel);
}

void SolvanyLogger::Error(std::string_view message) {
  if (Enabled(LogLevel::Error)) WriteLine(LogSeverity::Error, ERROR_TAG, message);
}

void SolvanyLogger::Warn(std::string_view message) {
  if (Enabled(LogLevel::Warning)) WriteLine(LogSeverity::Warning, WARN_TAG, message);
}

void SolvanyLogger::Info(std::string_view message) {
  if (Enabled(LogLevel::Info)) WriteLine(LogSeverity::Log, INFO_TAG, message);
}

void SolvanyLogger::Debug(std::string_view message) {
  if (Enabled(LogLevel::Debug)) WriteLine(LogSeverity::Log, DEBUG_TAG, message);
}

}  // namespace Brindlo
