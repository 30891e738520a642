#pragma once
// One promoted game of the cross-promotion list: its video and store links.

#include <memory>
#include <optional>
#include <string>

#include "engine/video/video_clip.h"

namespace Brindlo {

struct VideoAndUrl {
  /// Label used in log lines.
  std::string name;
  /// The video to loop; none when the list names no clip or an unknown one.
  std::shared_ptr<VideoClip> videoClip;
  /// Relative chance of being picked.
  float weight = 1.0f;
  /// Store link for the other mobile platform; not used here.
  std::string iosUrl;
  /// Store page of the promoted game on this platform.
  std::string androidUrl;

  const std::string& url() const { return androidUrl; }
  /// Everything after the first "?id=" of androidUrl; none without one.
  std::optional<std::string> bundleID() const;
};

}  // namespace Brindlo
