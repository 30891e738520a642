#include "engine/audio/sdl/sdl_audio_output.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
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

// What the process writes to stderr while it runs, read back from a file.
template <typename Run>
std::string StderrOf(Run run) {
  std::fflush(stderr);
  std::FILE* file = std::tmpfile();
  const int saved = dup(STDERR_FILENO);
  dup2(fileno(file), STDERR_FILENO);
  run();
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
  std::rewind(file);
  std::string text;
  for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
  std::fclose(file);
  return text;
}

// A device ALSA does not know (as the default one is on a machine without a
// sound card): the open fails with our one line, and none of the ALSA
// library's own ("ALSA lib pcm.c:...: Unknown PCM ...").
TEST(SdlAudioOutput, ADeviceThatDoesNotOpenIsToldInOneLineWithoutAlsasOwn) {
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "fishfling_no_such_device", 1);
  Engine engine;
  SdlAudioOutput output(AudioMixer::Current());
  bool opened = true;
  const std::string err = StderrOf([&] { opened = output.Open(); });
  unsetenv("AUDIODEV");
  if (opened) GTEST_SKIP() << "this SDL has no ALSA driver to try";
  EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << err;
  EXPECT_NE(err.find("audio: no audio"), std::string::npos) << err;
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
