/*
 * Lays out a spoken-style spot as a list of timed synth parts, then renders them into one clip. A
 * chime takes the first 0.6 seconds and another the last 0.6, with syllables filling the time
 * between.
 */
#include "platform/audio_ads/audio_spot.h"

#include <algorithm>
#include <vector>

#include "engine/audio/audio_synth.h"

namespace {

constexpr float kChimeSeconds = 0.6f;

void AddChime(std::vector<SynthPart>& parts, float at) {
  const float notes[] = {784, 988, 1175};
  for (int i = 0; i < 3; ++i)
    parts.push_back({.wave = Wave::Sine,
                     .startHz = notes[i],
                     .endHz = notes[i],
                     .seconds = 0.25f,
                     .delay = at + 0.15f * i,
                     .gain = 0.25f,
                     .release = 0.15f,
                     .decay = 4});
}

}  // namespace

std::shared_ptr<AudioClip> SynthesizeAudioSpot(double seconds) {
  // A request below 1.2 s is raised to 1.2 s, which leaves no room for syllables.
  const float total = std::max(static_cast<float>(seconds), 2 * kChimeSeconds);
  std::vector<SynthPart> parts;
  AddChime(parts, 0);
  // Syllables: a buzz at speaking pitch with a breath of noise, rising and
  // falling like a sentence.
  const float speechEnd = total - kChimeSeconds;
  int n = 0;
  // A syllable is placed only if its 0.18 s end before the closing chime; steps of 0.22 s leave
  // short gaps.
  for (float at = kChimeSeconds; at + 0.18f < speechEnd; at += 0.22f, ++n) {
    // Steps through 170, 190, 210, 180 and 200 Hz for n from 0 to 4, then repeats.
    const float pitch = 170 + 40 * static_cast<float>((n * 7) % 5) / 4.0f;
    const bool pause = n % 6 == 5;  // a breath between phrases
    if (pause) continue;
    parts.push_back({.wave = Wave::Saw,
                     .startHz = pitch,
                     .endHz = pitch * 0.85f,
                     .seconds = 0.18f,
                     .delay = at,
                     .gain = 0.12f,
                     .attack = 0.02f,
                     .release = 0.06f});
    parts.push_back({.wave = Wave::Noise,
                     .startHz = 2000,
                     .endHz = 2000,
                     .seconds = 0.05f,
                     .delay = at,
                     .gain = 0.03f,
                     .release = 0.03f,
                     .seed = n + 1});
  }
  AddChime(parts, speechEnd);
  return SynthesizeClip("audio-ad-spot", parts);
}
