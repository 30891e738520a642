#pragma once
// The cross-promotion button: loops the video of one of the publisher's other
// games, picked at random by weight, and opens that game's store page when
// tapped. At creation it drops the list entries that promote this very game
// or lack a store link or a video, sorts the rest heaviest first and wires
// its tap; with nothing left it removes its object. It picks and plays anew
// whenever it becomes active or the app regains the focus, and stops the
// video when it becomes inactive or the app loses the focus.
//
// Main thread only.

#include <cstdint>
#include <memory>
#include <random>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/video/video_player.h"
#include "sdk/extras/cp_video_list.h"

class FieldBinder;

namespace Brindlo {

class CPButton : public Component {
 public:
  /// The player that shows the video; the one on this object when not set.
  Handle<VideoPlayer> _vp;
  /// The promoted games; the "VideoList" resource when not set (by code).
  std::shared_ptr<CPVideoList> _videoList;
  /// Position of the entry now playing and linked to.
  int _mediaIndex = 0;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  /// The app gained (true) or lost (false) the focus.
  void OnApplicationFocus(bool hasFocus);

  void StopPlayback();
  /// Opens the store page of the entry at _mediaIndex.
  void LinkToStore();

  /// Seeds the draws of every button (a run's --seed; tests).
  static void SetRandomSeed(std::uint32_t seed);

  static void Fields(FieldBinder& f);

 private:
  void ShuffleVideo();
  /// Drops the entries that cannot be shown; false when none is left.
  bool FilterList();
  static std::mt19937& Random();
  Action<bool> FocusHandler();

  bool focusSubscribed_ = false;
};

}  // namespace Brindlo
