/*
 * Renders lists of parts into PCM samples. SampleCount sizes the buffer from the part that ends
 * last, AddPart adds each part into it, and Synthesize clamps the finished sum. Both public
 * functions share this path and differ in when it runs: at once, or inside the clip's render
 * callback. The result depends only on the parts and the rate, so rendering later gives the same
 * sound.
 */
#include "engine/audio/audio_synth.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_fields.h"

namespace {

constexpr double kTwoPi = 6.28318530717958647692;

// The attack, decay and release factors multiply, so in a part too short for both ramps they
// overlap and the peak is not reached. With seconds 0.2 and release 0.05, the release factor at t
// = 0.19 is 0.01 / 0.05 = 0.2.
float Envelope(const SynthPart& p, float t) {
  float level = 1;
  if (p.attack > 0 && t < p.attack) level = t / p.attack;
  if (p.decay > 0 && t > p.attack) level *= std::exp(-p.decay * (t - p.attack));
  float left = p.seconds - t;
  if (p.release > 0 && left < p.release) level *= std::max(left, 0.0f) / p.release;
  return level;
}

float Shape(Wave wave, double phase, std::uint32_t& noise) {
  double cycle = phase - std::floor(phase);  // 0..1
  switch (wave) {
    case Wave::Sine:
      return static_cast<float>(std::sin(kTwoPi * cycle));
    case Wave::Square:
      return cycle < 0.5 ? 1.0f : -1.0f;
    case Wave::Triangle:
      // Rises from -1 at cycle 0 to 1 at 0.5, then falls back.
      return static_cast<float>(cycle < 0.5 ? 4 * cycle - 1 : 3 - 4 * cycle);
    case Wave::Saw:
      return static_cast<float>(2 * cycle - 1);
    case Wave::Noise:
      // A xorshift generator: the state carries over from sample to sample through the reference.
      noise ^= noise << 13;
      noise ^= noise >> 17;
      noise ^= noise << 5;
      // The top 24 bits fit a float exactly; divided by 2^23 and less 1 they span -1 up to just
      // below 1.
      return static_cast<float>(noise >> 8) / static_cast<float>(1u << 23) - 1.0f;
  }
  return 0;
}

void AddPart(const SynthPart& p, int rate, std::vector<float>& out) {
  const auto start = static_cast<std::size_t>(std::max(p.delay, 0.0f) * rate);
  const auto count = static_cast<std::size_t>(std::max(p.seconds, 0.0f) * rate);
  // A xorshift state of 0 would stay 0 for good, so seed 0 becomes 1.
  std::uint32_t noise = p.seed ? static_cast<std::uint32_t>(p.seed) : 1u;
  double phase = 0;
  // The one-pole low-pass: each sample moves this share of the way to the wave.
  const float smoothing =
      p.lowPassHz > 0
          ? 1.0f - static_cast<float>(std::exp(-kTwoPi * static_cast<double>(p.lowPassHz) / rate))
          : 1.0f;
  float filtered = 0;
  for (std::size_t i = 0; i < count && start + i < out.size(); ++i) {
    float t = static_cast<float>(i) / rate;
    // A sweep from 300 to 900 Hz over 0.15 s stands at 600 Hz when t is 0.075.
    float hz = p.startHz + (p.endHz - p.startHz) * (p.seconds > 0 ? t / p.seconds : 0);
    filtered += smoothing * (Shape(p.wave, phase, noise) - filtered);
    // Gain and envelope come after the filter, so its lag cannot carry sound past the fade.
    out[start + i] += filtered * p.gain * Envelope(p, t);
    // Phase is summed step by step because the frequency changes; hz * t would bend the sweep and
    // overshoot endHz.
    phase += static_cast<double>(hz) / rate;
  }
}

std::size_t SampleCount(const std::vector<SynthPart>& parts, int sampleRate) {
  float end = 0;
  for (const SynthPart& p : parts)
    end = std::max(end, std::max(p.delay, 0.0f) + std::max(p.seconds, 0.0f));
  // The extra sample covers the fraction cut off by the cast and means that even an empty parts
  // list gives a clip of one silent sample.
  return static_cast<std::size_t>(end * sampleRate) + 1;
}

std::vector<float> Synthesize(const std::vector<SynthPart>& parts, int sampleRate) {
  std::vector<float> samples(SampleCount(parts, sampleRate), 0.0f);
  for (const SynthPart& p : parts) AddPart(p, sampleRate, samples);
  for (float& s : samples) s = std::clamp(s, -1.0f, 1.0f);
  return samples;
}

}  // namespace

std::shared_ptr<AudioClip> SynthesizeClip(std::string name, const std::vector<SynthPart>& parts,
                                          int sampleRate) {
  // The rate is a divisor in AddPart, so it must not be 0.
  sampleRate = std::max(sampleRate, 1);
  return std::make_shared<AudioClip>(std::move(name), Synthesize(parts, sampleRate), sampleRate);
}

std::shared_ptr<AudioClip> SynthesizeClipOnFirstUse(std::string name, std::vector<SynthPart> parts,
                                                    int sampleRate) {
  sampleRate = std::max(sampleRate, 1);
  // Synthesize sizes its buffer with the same function and rate, which keeps the promise that
  // render returns exactly this many samples. It must run before parts is moved into the lambda.
  const std::size_t count = SampleCount(parts, sampleRate);
  return std::make_shared<AudioClip>(
      std::move(name), sampleRate, count,
      [parts = std::move(parts), sampleRate] { return Synthesize(parts, sampleRate); });
}

// FieldCodec<SynthPart> binds a JSON object through this list.
void SynthPart::Fields(FieldBinder& f) {
  f.Field("wave", &SynthPart::wave);
  f.Field("startHz", &SynthPart::startHz);
  f.Field("endHz", &SynthPart::endHz);
  f.Field("seconds", &SynthPart::seconds);
  f.Field("delay", &SynthPart::delay);
  f.Field("gain", &SynthPart::gain);
  f.Field("attack", &SynthPart::attack);
  f.Field("release", &SynthPart::release);
  f.Field("decay", &SynthPart::decay);
  f.Field("seed", &SynthPart::seed);
  f.Field("lowPassHz", &SynthPart::lowPassHz);
}

void ClipRecipe::Fields(FieldBinder& f) {
  f.Field("sampleRate", &ClipRecipe::sampleRate);
  f.Field("parts", &ClipRecipe::parts);
}
