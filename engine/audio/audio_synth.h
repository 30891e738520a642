#pragma once
// Sound effects made in code, so that the game ships no audio files. A clip
// is a sum of parts; each part is a waveform whose frequency glides from
// startHz to endHz (noise has none), optionally low-passed, shaped by an
// attack-decay-release envelope.
//
//   auto jump = SynthesizeClip("jump", {{.wave = Wave::Sine, .startHz = 300,
//                                        .endHz = 900, .seconds = 0.15f}});

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

class FieldBinder;

enum class Wave { Sine, Square, Triangle, Saw, Noise };

struct SynthPart {
  Wave wave = Wave::Sine;
  float startHz = 440;
  /// Frequency at the end of the part (a sweep); equal to startHz for a tone.
  float endHz = 440;
  /// Seconds from the part's start to its end.
  float seconds = 0.2f;
  /// Seconds from the clip's start to the part's start.
  float delay = 0;
  /// Peak amplitude, 0 to 1.
  float gain = 0.5f;
  /// Seconds to rise from silence to the peak.
  float attack = 0.005f;
  /// Seconds to fade to silence at the end.
  float release = 0.05f;
  /// 0 holds the peak; above 0 the level falls exponentially (per second) after the attack.
  float decay = 0;
  /// Seeds Noise, so the same part always gives the same samples.
  int seed = 1;
  /// Above 0: the waveform through a one-pole low-pass at this frequency
  /// (a splash or a whoosh from noise, a softer square); 0 leaves it bright.
  float lowPassHz = 0;

  static void Fields(FieldBinder& f);
};

/// A clip as scene files describe it in their "clips" section:
///   "clips": {"Jump": {"sampleRate": 22050, "parts": [{"wave": "Sine", "startHz": 300, ...}]}}
struct ClipRecipe {
  int sampleRate = 22050;
  std::vector<SynthPart> parts;

  static void Fields(FieldBinder& f);
};

/// The clip of the parts mixed together (clamped to -1..1), as long as the last part lasts.
std::shared_ptr<AudioClip> SynthesizeClip(std::string name, const std::vector<SynthPart>& parts,
                                          int sampleRate = 22050);
/// The same clip, its samples synthesised when they are first read (its length known at once).
std::shared_ptr<AudioClip> SynthesizeClipOnFirstUse(std::string name, std::vector<SynthPart> parts,
                                                    int sampleRate = 22050);
