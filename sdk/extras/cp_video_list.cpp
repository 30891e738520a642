/*
 * Fills the promotion list from parsed JSON, keeping the order of the entries and turning each
 * clip name into a loaded resource.
 */
#include "sdk/extras/cp_video_list.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/resources/resources.h"

namespace Brindlo {

namespace {

// The first clip with exactly this name wins. A miss is logged and gives null, so the entry stays
// in the list.
std::shared_ptr<VideoClip> FindClip(const std::string& name) {
  for (auto& clip : Resources::LoadAll<VideoClip>("VideoClips"))
    if (clip->name == name) return clip;
  Debug::LogWarning("resources: VideoList: no video clip called \"" + name + "\"");
  return nullptr;
}

}  // namespace

void CPVideoList::FromJson(const nlohmann::json& data, CPVideoList& out) {
  out.list.clear();
  // The list is already emptied here, so data without the key gives an empty list, not the old
  // one.
  if (!data.contains("list")) return;
  for (const nlohmann::json& e : data.at("list")) {
    VideoAndUrl entry;
    entry.name = e.value("name", std::string());
    entry.weight = e.value("weight", 1.0f);
    entry.iosUrl = e.value("iosUrl", std::string());
    entry.androidUrl = e.value("androidUrl", std::string());
    if (e.contains("videoClip") && !e.at("videoClip").is_null())
      entry.videoClip = FindClip(e.at("videoClip").get<std::string>());
    out.list.push_back(std::move(entry));
  }
}

}  // namespace Brindlo
