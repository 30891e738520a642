#pragma once
// The cross-promotion list asset: the promoted games in order. Among the
// resources as resources/VideoList/VideoList.json:
//
//   { "type": "CPVideoList",
//     "list": [ { "name": "Reef Rush", "videoClip": "ReefRush", "weight": 3,
//                 "androidUrl": "market://details?id=com.brindlo.reefrush" } ] }
//
// videoClip names a VideoClip resource (resources/VideoClips/); an unknown
// name leaves the entry without a video. The list is loaded once and shared
// (AssetCache): entries a button removes are gone for every user of it until
// the app ends or the asset is unloaded. Main thread only.

#include <cstddef>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "sdk/extras/video_and_url.h"

namespace Brindlo {

class CPVideoList {
 public:
  static constexpr const char* ResourceType = "CPVideoList";
  /// The resource path the button loads when it is given no list.
  static constexpr const char* ResourceName = "VideoList";

  std::vector<VideoAndUrl> list;

  int count() const { return static_cast<int>(list.size()); }
  VideoAndUrl& operator[](int index) { return list.at(static_cast<std::size_t>(index)); }
  const VideoAndUrl& operator[](int index) const {
    return list.at(static_cast<std::size_t>(index));
  }

  /// Reads the asset; throws nlohmann::json::exception on a value of the wrong type.
  static void FromJson(const nlohmann::json& data, CPVideoList& out);
};

}  // namespace Brindlo
