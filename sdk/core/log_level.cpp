#include "sdk/core/log_level.h"

#include <array>
#include <cctype>

namespace Brindlo {

namespace {

constexpr std::array<std::string_view, 5> kNames = {"None", "Error", "Warning", "Info", "Debug"};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  auto index = static_cast<std::size_t>(level);
  return index < kNames.size() ? kNames[index] : std::string_view("Unknown");
}

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (EqualsIgnoringCase(text, kNames[i])) return static_cast<LogLevel>(i);
  }
  return std::nullopt;
}

}  // namespace Brindlo
