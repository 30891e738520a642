#include "engine/audio/sdl/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"

namespace {

std::shared_ptr<AudioClip> Constant(float value, int n) {
  return std::make_shared<AudioClip>("c", std::vector<float>(static_cast<std::size_t>(n), value),
                                     AudioMixer::kOutputRate);
}

// SDL's dummy driver calls back from its own thread, hence the suite's name.
TEST(SdlAudioOutputThreads, OpeningTheDeviceHandsTheMixerToItAndClosingHandsItBack) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  Engine engine;
  AudioMixer& mixer = AudioMixer::Current();
  SdlAudioOutput output(mixer);
  ASSERT_TRUE(output.Open()) << SDL_GetError();
  EXPECT_TRUE(output.isOpen());
  EXPECT_TRUE(mixer.deviceOutput());
  output.Pause(true);
  output.Pause(false);
  output.Close();
  EXPECT_FALSE(output.isOpen());
  EXPECT_FALSE(mixer.deviceOutput());
}

TEST(SdlAudioOutput, TheCallbackFillsItsBytesWithMixedMonoFloats) {
  Engine engine;
  AudioMixer& mixer = AudioMixer::Current();
  mixer.SetDeviceOutput(true);
  AudioSource& source = GameObject::Create("s").AddComponent<AudioSource>();
  source.clip = Constant(0.5f, 300);
  source.Play();
  // SDL asks in bytes: 256 floats of 4 bytes each.
  std::vector<float> stream(256, -9.0f);
  SdlAudioOutput::Fill(&mixer, reinterpret_cast<Uint8*>(stream.data()), 256 * 4);
  for (float v : stream) ASSERT_FLOAT_EQ(v, 0.5f);
  SdlAudioOutput::Fill(&mixer, reinterpret_cast<Uint8*>(stream.data()), 256 * 4);
  // 300 samples: 44 more of the clip, then silence.
  EXPECT_FLOAT_EQ(stream[43], 0.5f);
  EXPECT_FLOAT_EQ(stream[44], 0.0f);
  EXPECT_FALSE(source.isPlaying());
}

}  // namespace
