/*
 * Builds two clips from synthesised parts at construction and plays them as GameArt's counters
 * rise. Follow compares each counter with the value kept from its previous call and then stores
 * the new one, so a sound starts at the first call after its count went up.
 */
#include "app/window/feel_sounds.h"

#include <vector>

#include "app/window/game_art.h"
#include "engine/audio/audio_synth.h"

namespace {

// C major going up, each note with its octave, the last one held over a
// third and a glitter of soft noise.
std::shared_ptr<AudioClip> ClearJingle() {
  // The notes start at 0, 0.07, 0.14 and 0.21 s. The first three last 0.14 s, so each runs on
  // under the next, and the last rings until 0.61 s.
  std::vector<SynthPart> parts;
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  for (int i = 0; i < 4; ++i) {
    const bool last = i == 3;
    const float at = 0.07f * static_cast<float>(i);
    const float seconds = last ? 0.4f : 0.14f;
    parts.push_back({.wave = Wave::Triangle,
                     .startHz = notes[i],
                     .endHz = notes[i],
                     .seconds = seconds,
                     .delay = at,
                     .gain = 0.22f,
                     .attack = 0.003f,
                     .release = 0.04f,
                     .decay = last ? 5.0f : 10.0f});
    // An octave higher at about a quarter of the gain and dying away sooner, which brightens the
    // start of the note.
    parts.push_back({.startHz = notes[i] * 2,
                     .endHz = notes[i] * 2,
                     .seconds = seconds,
                     .delay = at,
                     .gain = 0.06f,
                     .attack = 0.003f,
                     .release = 0.04f,
                     .decay = last ? 6.0f : 12.0f});
  }
  parts.push_back({.startHz = 1318.5f,
                   .endHz = 1318.5f,
                   .seconds = 0.4f,
                   .delay = 0.21f,
                   .gain = 0.08f,
                   .attack = 0.003f,
                   .release = 0.05f,
                   .decay = 5});
  parts.push_back({.wave = Wave::Noise,
                   .seconds = 0.22f,
                   .delay = 0.21f,
                   .gain = 0.06f,
                   .attack = 0.01f,
                   .release = 0.05f,
                   .decay = 12,
                   .seed = 31,
                   .lowPassHz = 6000});
  return SynthesizeClip("Clear", parts);
}

// A low knock that falls, over a short muffled noise.
std::shared_ptr<AudioClip> LandingThud() {
  // The pitch slides from 190 to 80 Hz in 0.12 s, while the noise is over after 0.07 s.
  return SynthesizeClip("Landing", {{.startHz = 190,
                                     .endHz = 80,
                                     .seconds = 0.12f,
                                     .gain = 0.35f,
                                     .attack = 0.002f,
                                     .release = 0.03f,
                                     .decay = 25},
                                    {.wave = Wave::Noise,
                                     .seconds = 0.07f,
                                     .gain = 0.3f,
                                     .attack = 0.001f,
                                     .release = 0.02f,
                                     .decay = 40,
                                     .seed = 41,
                                     .lowPassHz = 500}});
}

}  // namespace

FeelSounds::FeelSounds() {
  clear_.clip = ClearJingle();
  clear_.volume = 0.8f;
  landing_.clip = LandingThud();
  landing_.volume = 0.6f;
}

void FeelSounds::Follow(const GameArt& art) {
  // Minus one means no count was taken yet, so moments from before the first call stay silent. A
  // rise of two between calls still starts the sound once.
  if (clears_ >= 0 && art.clearCount() > clears_) clear_.Play();
  if (landings_ >= 0 && art.landingCount() > landings_) landing_.Play();
  clears_ = art.clearCount();
  landings_ = art.landingCount();
}
