/*
 * Takes the app id from the store link by plain text search, without parsing the link.
 */
#include "sdk/extras/video_and_url.h"

namespace Brindlo {

std::optional<std::string> VideoAndUrl::bundleID() const {
  static constexpr std::string_view kId = "?id=";
  std::size_t at = androidUrl.find(kId);
  if (at == std::string::npos) return std::nullopt;
  // Later parameters are kept: "details?id=a.b&c=1" gives "a.b&c=1". A link ending in "?id=" gives
  // an empty string, not none.
  return androidUrl.substr(at + kId.size());
}

}  // namespace Brindlo
