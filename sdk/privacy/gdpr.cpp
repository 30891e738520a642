/*
 * Compares the country of the device's locale with a fixed table. Nothing is cached, so a changed
 * locale counts from the next call.
 */
#include "sdk/privacy/gdpr.h"

#include <algorithm>

#include "platform/android/java_class.h"

namespace Brindlo {

// The array size has to match the number of codes. A larger size would fill the rest with empty
// views, and an empty country would then be found; a smaller one does not compile.
const std::array<std::string_view, 81> GDPR::Countries = {
    "AT", "BE", "BG", "HR", "CY", "CZ", "DK", "EE", "FI", "FR", "DE", "GR", "HU", "IE",
    "IT", "LV", "LT", "LU", "MT", "NL", "PL", "PT", "RO", "SK", "SI", "ES", "SE", "GB",
    "IS", "LI", "NO", "CH", "AD", "MC", "SM", "VA", "AX", "FO", "GL", "GF", "GP", "MQ",
    "RE", "MF", "PM", "YT", "BL", "SX", "AW", "CW", "WF", "PF", "NC", "TF", "AI", "BM",
    "IO", "VG", "KY", "FK", "GI", "MS", "PN", "SH", "GS", "TC", "AD", "LI", "MC", "SM",
    "VA", "ME", "RS", "UM", "SJ", "BQ", "GG", "JE", "IM", "BL", "MF"};

bool GDPR::IsApplicable() {
  std::string country = GetCountry();
  return std::find(Countries.begin(), Countries.end(), country) != Countries.end();
}

// Uses the system's own resources, which need no activity. A locale without a country gives an
// empty string.
std::string GDPR::GetCountry() {
  JavaObject resources =
      JavaClass("android.content.res.Resources").CallStatic("getSystem").AsObject();
  JavaObject configuration = resources.Call("getConfiguration").AsObject();
  JavaObject locale = configuration.Get("locale").AsObject();
  return locale.Call("getCountry").AsString();
}

}  // namespace Brindlo
