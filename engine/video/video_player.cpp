/*
 * Keeps a playback clock for one clip. Play and Stop reset it, Update moves it on, and frame turns
 * it into a frame index when asked.
 */
#include "engine/video/video_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/fields/field_binder.h"

void VideoPlayer::Play() {
  // Without a clip nothing plays or shows, yet the call is still counted.
  playing_ = clip != nullptr;
  shown_ = playing_;
  time_ = 0;
  playCount_++;
}

void VideoPlayer::Stop() {
  playing_ = false;
  shown_ = false;
  time_ = 0;
}

int VideoPlayer::frame() const {
  if (!shown_ || !clip || clip->frameCount <= 0) return -1;
  int f = static_cast<int>(std::floor(time_ * clip->frameRate));
  // A finished 24-frame clip at 12 per second has time 2, which gives 24; the clamp makes it 23.
  return std::clamp(f, 0, clip->frameCount - 1);
}

void VideoPlayer::OnEnable() {
  if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
  Stop();
}

void VideoPlayer::Update() {
  if (!playing_ || !clip) return;
  time_ += Time::UnscaledDeltaTime();
  double length = clip->Length();
  if (length <= 0) return;
  if (time_ >= length) {
    if (isLooping) {
      // Keeps the overshoot, so the loop does not drift.
      time_ = std::fmod(time_, length);
    } else {
      time_ = length;
      playing_ = false;  // the last frame stays shown
    }
  }
}

void VideoPlayer::Fields(FieldBinder& f) {
  f.Field("clip", &VideoPlayer::clip);
  f.Field("isLooping", &VideoPlayer::isLooping);
  f.Field("playOnAwake", &VideoPlayer::playOnAwake);
}
