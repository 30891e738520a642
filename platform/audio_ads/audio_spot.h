#pragma once
// The audio ad's spoken spot, made in code: a three-note chime, then syllables
// of a voice-like buzz gliding in pitch, then the chime again.

#include <memory>

#include "engine/audio/audio_clip.h"

/// A spot of about seconds length (at least the two chimes).
std::shared_ptr<AudioClip> SynthesizeAudioSpot(double seconds);
