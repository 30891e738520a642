/*
 * Synthesises short clips from part descriptions and measures the samples rather than comparing
 * them with stored sound. Pitch is judged by counting zero crossings, level by the highest
 * absolute sample, and layout by sample positions. Where exact equality matters, as with seeded
 * noise or clips made on first use, two results are compared with each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_synth.h"

namespace {

// A steady tone crosses zero twice per cycle, so its frequency is about half the count divided by
// the seconds covered. A sample of exactly 0 counts as positive, so touching zero from above adds
// nothing.
int ZeroCrossings(const std::vector<float>& s, std::size_t from, std::size_t to) {
  int n = 0;
  for (std::size_t i = from + 1; i < to; ++i) n += (s[i - 1] < 0) != (s[i] < 0);
  return n;
}

TEST(AudioSynth, ToneHasItsLengthPitchAndEnvelope) {
  auto clip = SynthesizeClip("tone",
                             {{.wave = Wave::Sine,
                               .startHz = 441,
                               .endHz = 441,
                               .seconds = 0.5f,
                               .gain = 0.5f,
                               .release = 0.1f}},
                             22050);
  EXPECT_EQ(clip->name, "tone");
  EXPECT_EQ(clip->sampleRate, 22050);
  EXPECT_NEAR(clip->length(), 0.5, 0.001);
  // 441 Hz over the first 0.1 s: 44.1 cycles, two crossings each.
  EXPECT_NEAR(ZeroCrossings(clip->samples(), 0, 2205), 88, 2);
  float peak = 0;
  for (float v : clip->samples()) peak = std::max(peak, std::fabs(v));
  EXPECT_NEAR(peak, 0.5f, 0.01f);
  EXPECT_NEAR(clip->samples().back(), 0, 0.01f) << "released to silence";
}

TEST(AudioSynth, SweepRisesAndNoiseIsFixedBySeed) {
  auto sweep = SynthesizeClip("sweep", {{.startHz = 200, .endHz = 2000, .seconds = 1}}, 22050);
  // Both windows are 4000 samples long, so their counts compare directly as frequencies, one near
  // the end of the sweep and one at its start.
  EXPECT_GT(ZeroCrossings(sweep->samples(), 18000, 22000),
            3 * ZeroCrossings(sweep->samples(), 0, 4000));

  SynthPart noise{.wave = Wave::Noise, .seconds = 0.2f, .seed = 7};
  auto a = SynthesizeClip("a", {noise});
  auto b = SynthesizeClip("b", {noise});
  // The seed is the one field that changes, so a difference in the samples comes from it alone.
  noise.seed = 8;
  auto c = SynthesizeClip("c", {noise});
  EXPECT_EQ(a->samples(), b->samples());
  EXPECT_NE(a->samples(), c->samples());
}

TEST(AudioSynth, ALowPassSoftensNoiseAndLeavesALowToneAsItIs) {
  SynthPart white{.wave = Wave::Noise, .seconds = 0.5f, .release = 0, .seed = 3};
  SynthPart soft = white;
  soft.lowPassHz = 400;
  auto bright = SynthesizeClip("white", {white}, 22050);
  auto dull = SynthesizeClip("soft", {soft}, 22050);
  // Noise has no single pitch, but with its high part removed it changes sign less often, here
  // less than half as often.
  EXPECT_LT(ZeroCrossings(dull->samples(), 0, 11000),
            ZeroCrossings(bright->samples(), 0, 11000) / 2);

  // A 100 Hz tone through a 4 kHz low-pass keeps its pitch and nearly all its level.
  SynthPart tone{.startHz = 100, .endHz = 100, .seconds = 0.5f, .gain = 0.5f, .lowPassHz = 4000};
  auto low = SynthesizeClip("low", {tone}, 22050);
  // Half a second at 22050 samples per second is 11025 samples: 50 cycles of 100 Hz, so 100
  // crossings.
  EXPECT_NEAR(ZeroCrossings(low->samples(), 0, 11025), 100, 2);
  float peak = 0;
  for (float v : low->samples()) peak = std::max(peak, std::fabs(v));
  EXPECT_GT(peak, 0.48f);
}

TEST(AudioSynth, PartsAreLaidOutByDelay) {
  auto clip = SynthesizeClip("two", {{.seconds = 0.1f}, {.seconds = 0.1f, .delay = 0.3f}}, 1000);
  // The second part starts at 0.3 s and lasts 0.1 s, so the clip ends at 0.4 s.
  EXPECT_NEAR(clip->length(), 0.4, 0.002);
  // At 1000 samples per second the first part ends near sample 100 and the second begins near 300;
  // ten samples are left out on each side of the gap.
  for (std::size_t i = 110; i < 290; ++i) ASSERT_EQ(clip->samples()[i], 0) << i;
}

TEST(AudioSynth, AClipMadeOnFirstUseHasTheSameLengthAndSamples) {
  // The parts overlap: the second starts at 0.15 s, before the first ends at 0.2 s, so the length
  // comes from the later end, 0.25 s.
  const std::vector<SynthPart> parts{
      {.wave = Wave::Noise, .seconds = 0.2f, .decay = 6, .seed = 3, .lowPassHz = 900},
      {.wave = Wave::Sine, .startHz = 300, .endHz = 700, .seconds = 0.1f, .delay = 0.15f}};
  auto eager = SynthesizeClip("splash", parts, 22050);
  auto lazy = SynthesizeClipOnFirstUse("splash", parts, 22050);
  // The count and length are asked for before the samples are first read, so they have to be right
  // without that read.
  EXPECT_EQ(lazy->sampleCount(), eager->sampleCount());
  EXPECT_DOUBLE_EQ(lazy->length(), eager->length());
  EXPECT_EQ(lazy->samples(), eager->samples());
  EXPECT_EQ(lazy->samples().size(), static_cast<std::size_t>(eager->sampleCount()));
}

}  // namespace
