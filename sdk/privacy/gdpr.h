#pragma once
// The GDPR country table and the locale test. No component consults the
// locale test: whether GDPR applies is decided by the TCF value of Privacy.
// Main thread only (it reads the locale through the Java bridge).

#include <array>
#include <string>
#include <string_view>

namespace Brindlo {

class GDPR {
 public:
  /// Upper-case ISO 3166-1 codes; seven appear twice, only membership matters.
  static const std::array<std::string_view, 81> Countries;

  /// True when the device locale's country is in Countries (exact,
  /// case-sensitive; an empty country is never found).
  static bool IsApplicable();

 private:
  static std::string GetCountry();
};

}  // namespace Brindlo
