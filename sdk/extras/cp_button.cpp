/*
 * Runs a promotion button from a weighted list of videos that it may share with other buttons.
 * Awake prepares the list and subscribes to taps and focus changes; enabling the button or
 * regaining focus then leads to ShuffleVideo, which sets _mediaIndex and starts the player.
 * LinkToStore reads the same index, so a tap opens the page of the entry picked last.
 */
#include "sdk/extras/cp_button.h"

#include <algorithm>

#include "engine/core/app_focus.h"
#include "engine/core/game_object.h"
#include "engine/fields/field_binder.h"
#include "engine/resources/asset_cache.h"
#include "engine/ui/ui_button.h"
#include "platform/android/android_device.h"
#include "platform/links/link_opener.h"
#include "sdk/core/solvany_logger.h"

namespace Brindlo {

namespace {

// Draws are a whole number of steps of this size, so both ends of the
// range can come up.
constexpr std::uint32_t kDrawSteps = 1u << 24;

}  // namespace

Action<bool> CPButton::FocusHandler() {
  // Through a handle: an engine that ends destroys the button without
  // OnDestroy, and the focus event outlives it.
  return Action<bool>(this, [self = Handle<CPButton>(this)](bool hasFocus) {
    if (self) self->OnApplicationFocus(hasFocus);
  });
}

std::mt19937& CPButton::Random() {
  // One generator with a fixed seed serves all buttons, so without SetRandomSeed the sequence of
  // draws is the same in each run.
  static std::mt19937 random(1);
  return random;
}

void CPButton::SetRandomSeed(std::uint32_t seed) {
  Random().seed(seed);
}

void CPButton::Awake() {
  if (!_videoList) _videoList = AssetCache::Load<CPVideoList>(CPVideoList::ResourceName);
  // An empty list stands in for a missing resource, so FilterList can dereference it and the
  // button takes the ordinary path for nothing to show.
  if (!_videoList) _videoList = std::make_shared<CPVideoList>();
  if (!_vp) _vp = GetComponent<VideoPlayer>();
  if (!FilterList()) {
    SolvanyLogger::Error("No CP video and url found!");
    Destroy(gameObject());
    return;
  }
  if (UIButton* button = gameObject().GetComponentInChildren<UIButton>(true))
    button->onClick += Action<>::Of<&CPButton::LinkToStore>(this);
  AppFocus::Changed() += FocusHandler();
  focusSubscribed_ = true;
}

bool CPButton::FilterList() {
  // This is a reference into the shared list: removals and the new order are seen by every holder
  // of it.
  std::vector<VideoAndUrl>& list = _videoList->list;
  const std::string self = AndroidDevice::Current().Profile().packageName;
  // Going backwards keeps the remaining positions valid, because an erase shifts only entries
  // already examined. Erasing 1 of 0 to 2 moves the old 2 to 1, and the loop goes on at 0.
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    const VideoAndUrl& entry = list[static_cast<std::size_t>(i)];
    std::optional<std::string> bundle = entry.bundleID();
    if (bundle && *bundle == self) {
      SolvanyLogger::Warn("Removing " + entry.name + " because it is targeting this game");
      list.erase(list.begin() + i);
    } else if (entry.androidUrl.empty() || !entry.videoClip) {
      SolvanyLogger::Warn("Removing " + entry.name +
                          " because it does not contain store url or video");
      list.erase(list.begin() + i);
    }
  }
  std::stable_sort(list.begin(), list.end(),
                   [](const VideoAndUrl& a, const VideoAndUrl& b) { return a.weight > b.weight; });
  return !list.empty();
}

void CPButton::OnEnable() {
  ShuffleVideo();
}

void CPButton::OnDisable() {
  StopPlayback();
}

void CPButton::OnDestroy() {
  // The flag is still false when Awake gave up on an empty list, before anything was subscribed.
  if (!focusSubscribed_) return;
  AppFocus::Changed() -= FocusHandler();
  if (UIButton* button = gameObject().GetComponentInChildren<UIButton>(true))
    button->onClick -= Action<>::Of<&CPButton::LinkToStore>(this);
}

void CPButton::OnApplicationFocus(bool hasFocus) {
  // The focus subscription lasts until OnDestroy, so the event also reaches a disabled button,
  // which must not start playing.
  if (!isActiveAndEnabled()) return;
  if (hasFocus)
    ShuffleVideo();
  else
    StopPlayback();
}

void CPButton::ShuffleVideo() {
  if (!_videoList || _videoList->list.empty()) return;
  const std::vector<VideoAndUrl>& list = _videoList->list;
  float total = 0;
  for (const VideoAndUrl& entry : list) total += entry.weight;
  std::uniform_int_distribution<std::uint32_t> steps(0, kDrawSteps);
  float r = total * static_cast<float>(steps(Random())) / static_cast<float>(kDrawSteps);
  // Each weight takes its own stretch of the range from 0 to total. With weights 5, 3 and 2 and r
  // = 6, the first entry is passed, r becomes 1, and 1 < 3 picks index 1. When r equals total no
  // entry matches, and _mediaIndex keeps its previous value.
  for (int i = 0; i < static_cast<int>(list.size()); ++i) {
    float weight = list[static_cast<std::size_t>(i)].weight;
    if (r < weight) {
      _mediaIndex = i;
      break;
    }
    r -= weight;
  }
  // The list is shared: another button may have shortened it since the last pick.
  if (_mediaIndex >= static_cast<int>(list.size())) _mediaIndex = 0;
  if (_vp) {
    _vp->clip = list[static_cast<std::size_t>(_mediaIndex)].videoClip;
    _vp->Play();
  }
}

void CPButton::StopPlayback() {
  if (_vp) _vp->Stop();
}

void CPButton::LinkToStore() {
  // The range is tested again at the tap because the shared list may have become shorter since the
  // pick.
  if (!_videoList || _mediaIndex < 0 || _mediaIndex >= _videoList->count()) return;
  LinkOpener::Open((*_videoList)[_mediaIndex].url());
}

void CPButton::Fields(FieldBinder& f) {
  f.Field("_vp", &CPButton::_vp);
  f.Field("_mediaIndex", &CPButton::_mediaIndex);
}

}  // namespace Brindlo
