#pragma once
// The window's own sounds for the feel, beside the game's: a rising jingle
// at a clear and a soft thud when the fish lands from a fall. The art counts
// those moments as it draws; Follow plays one sound for each new one. The
// clips are synthesised here. Main thread only.

#include "engine/audio/audio_source.h"

class GameArt;

class FeelSounds {
 public:
  FeelSounds();

  /// Plays what art counted since the last call (nothing at the first call).
  void Follow(const GameArt& art);

  const AudioSource& clearSource() const { return clear_; }
  const AudioSource& landingSource() const { return landing_; }

 private:
  AudioSource clear_, landing_;
  int clears_ = -1, landings_ = -1;
};
