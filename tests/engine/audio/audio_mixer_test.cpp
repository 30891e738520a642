/*
 * Pulls frames out of the mixer by hand and compares them with levels worked out from
 * constant-valued clips. Since a clip holds one value, the output level tells which sources are
 * sounding, and the frame where it changes tells when one ended. Rig switches the mixer to device
 * output, so sounds move on through Mix while engine frames carry changed settings and destroyed
 * sources to it. One test leaves device output off and lets engine time end the sound, and the
 * last one mixes from a second thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace {

// A clip of n samples of one value, at the output rate unless told otherwise.
std::shared_ptr<AudioClip> Constant(float value, int n, int rate = AudioMixer::kOutputRate) {
  return std::make_shared<AudioClip>("c", std::vector<float>(static_cast<std::size_t>(n), value),
                                     rate);
}

// Each call continues where the last one stopped, so tests can consume part of a clip before they
// change something.
std::vector<float> Mix(int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames));
  AudioMixer::Current().Mix(out.data(), frames);
  return out;
}

// Frames [from, to) all hold value.
void ExpectSpan(const std::vector<float>& out, int from, int to, float value) {
  for (int i = from; i < to; ++i) {
    ASSERT_FLOAT_EQ(out[static_cast<std::size_t>(i)], value) << "frame " << i;
  }
}

struct Rig {
  Engine engine;
  AudioSource& Source(float pitch) {
    AudioSource& s = GameObject::Create("s").AddComponent<AudioSource>();
    s.pitch = pitch;
    return s;
  }
  // The engine member is built before this body runs, so the current mixer is looked up with an
  // engine in place.
  Rig() { AudioMixer::Current().SetDeviceOutput(true); }
};

TEST(AudioMixer, PitchSetsHowManyOutputFramesAClipLasts) {
  Rig rig;
  AudioSource& a = rig.Source(1);
  AudioSource& b = rig.Source(1.3f);
  a.clip = Constant(0.25f, 1000);
  b.clip = Constant(0.5f, 1000);
  a.Play();
  b.Play();
  std::vector<float> out = Mix(1200);
  // 1000 samples at 1.3 samples per frame last ceil(1000 / 1.3) = 770 frames.
  ExpectSpan(out, 0, 770, 0.75f);
  // Both sources add up to 0.75 until the faster one runs out; then 0.25 is left from the other
  // until frame 1000.
  ExpectSpan(out, 770, 1000, 0.25f);
  ExpectSpan(out, 1000, 1200, 0);
  EXPECT_FALSE(a.isPlaying());
  EXPECT_FALSE(b.isPlaying());
}

TEST(AudioMixer, ClipsAtOtherRatesAreResampled) {
  Rig rig;
  AudioSource& s = rig.Source(1);
  // At half the output rate each sample lasts two frames, so 100 samples fill 200 frames.
  s.clip = Constant(0.5f, 100, AudioMixer::kOutputRate / 2);
  s.Play();
  std::vector<float> out = Mix(250);
  ExpectSpan(out, 0, 200, 0.5f);
  ExpectSpan(out, 200, 250, 0);
}

TEST(AudioMixer, ANewClipCutsThePreviousOne) {
  Rig rig;
  AudioSource& s = rig.Source(1);
  s.clip = Constant(0.25f, 10000);
  s.Play();
  Mix(100);
  s.clip = Constant(0.5f, 300);
  s.Play();
  std::vector<float> out = Mix(500);
  // A level of 0.5 rather than 0.75 shows that the old clip was cut and not mixed in, and the full
  // 300 frames show that the new one began at its start.
  ExpectSpan(out, 0, 300, 0.5f);
  ExpectSpan(out, 300, 500, 0);

  // A clip put in without Play stops the old one at the next frame.
  s.clip = Constant(0.25f, 10000);
  s.Play();
  s.clip = Constant(0.5f, 10000);
  rig.engine.Frame(1.0 / 60);
  EXPECT_FALSE(s.isPlaying());
  ExpectSpan(Mix(100), 0, 100, 0);
}

TEST(AudioMixer, PitchChangeAppliesToThePlayingClip) {
  Rig rig;
  AudioSource& s = rig.Source(1);
  s.clip = Constant(0.5f, 1000);
  s.Play();
  Mix(400);
  s.pitch = 2;
  rig.engine.Frame(1.0 / 60);  // settings reach the mixer once per frame
  std::vector<float> out = Mix(400);
  // 400 of the 1000 samples are used up; the other 600 at two per frame last 300 frames.
  ExpectSpan(out, 0, 300, 0.5f);
  ExpectSpan(out, 300, 400, 0);
}

TEST(AudioMixer, LoopingAndVolumeAndStop) {
  Rig rig;
  AudioSource& s = rig.Source(1);
  s.clip = Constant(0.8f, 100);
  s.loop = true;
  s.volume = 0.5f;
  s.Play();
  // 0.8 * 0.5 = 0.4, held without a gap over three and a half passes of the 100-sample clip.
  ExpectSpan(Mix(350), 0, 350, 0.4f);
  EXPECT_TRUE(s.isPlaying());
  s.Stop();
  ExpectSpan(Mix(10), 0, 10, 0);
}

TEST(AudioMixer, NullOutputEndsSoundsOnRealTime) {
  Engine engine;
  AudioSource& s = GameObject::Create("s").AddComponent<AudioSource>();
  s.clip = Constant(0.5f, AudioMixer::kOutputRate / 2);  // half a second
  s.pitch = 1;
  Time::SetTimeScale(0.5f);  // audio ignores the time scale
  s.Play();
  engine.RunFor(0.45, 1.0 / 60);
  EXPECT_TRUE(s.isPlaying());
  // This brings the total to 0.55 s, past the clip's half second. Were the time scale applied,
  // just 0.275 s would have gone by and the sound would still be playing.
  engine.RunFor(0.1, 1.0 / 60);
  EXPECT_FALSE(s.isPlaying());
}

TEST(AudioMixer, DeactivatingOrDestroyingTheSourceStopsIt) {
  Rig rig;
  AudioSource& s = rig.Source(1);
  s.clip = Constant(0.5f, 10000);
  s.Play();
  s.gameObject().SetActive(false);
  // Deactivation is expected to stop the sound at once, without a frame in between; for the
  // destroyed source below, a frame runs before the check.
  EXPECT_FALSE(s.isPlaying());
  s.gameObject().SetActive(true);
  s.Play();
  Destroy(s.gameObject());
  rig.engine.Frame(1.0 / 60);
  ExpectSpan(Mix(10), 0, 10, 0);
}

// The audio device's thread mixes while the main thread plays, changes and
// destroys sources.
TEST(AudioMixerThreads, MixRacesWithTheMainThread) {
  Rig rig;
  std::atomic<bool> stop{false};
  AudioMixer& mixer = AudioMixer::Current();
  // The lambda holds the flag and the mixer by reference, so the thread has to be joined before
  // this scope ends.
  std::thread device([&] {
    std::vector<float> out(256);
    while (!stop) mixer.Mix(out.data(), 256);
  });
  auto clip = Constant(0.1f, 2000);
  for (int i = 0; i < 200; ++i) {
    // Pitches run from 1 to 1.4 and are changed again right after Play. One source in three is
    // destroyed, so the mixer's set of sources grows and shrinks while it mixes.
    AudioSource& s = rig.Source(1 + (i % 5) * 0.1f);
    s.clip = clip;
    s.Play();
    s.pitch = 0.5f;
    rig.engine.Frame(1.0 / 60);
    (void)s.isPlaying();
    if (i % 3 == 0) Destroy(s.gameObject());
  }
  // The flag has to be set before the join, or the loop would never end. No mixed value is
  // checked: a failure would show as a crash, a hang or a race detector's report.
  stop = true;
  device.join();
  SUCCEED();
}

}  // namespace
