#pragma once
// One parameter of an analytics event: a name with a text or a number value.

#include <string>
#include <utility>
#include <variant>

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, double> value;

  AnalyticsParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
  AnalyticsParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v)) {}
  AnalyticsParameter(std::string n, double v) : name(std::move(n)), value(v) {}

  bool IsText() const { return std::holds_alternative<std::string>(value); }
  /// The text value; empty for a number parameter.
  const std::string& Text() const;
  /// The number value; 0 for a text parameter.
  double Number() const { return IsText() ? 0.0 : std::get<double>(value); }

  bool operator==(const AnalyticsParameter&) const = default;
};

inline const std::string& AnalyticsParameter::Text() const {
  static const std::string empty;
  return IsText() ? std::get<std::string>(value) : empty;
}
