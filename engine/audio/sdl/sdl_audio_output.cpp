#include "engine/audio/sdl/sdl_audio_output.h"

#include <string>

#include "engine/audio/audio_mixer.h"
#include "engine/audio/sdl/alsa_messages.h"
#include "engine/log/log.h"

SdlAudioOutput::SdlAudioOutput(AudioMixer& mixer) : mixer_(mixer) {}

SdlAudioOutput::~SdlAudioOutput() {
  Close();
}

void SdlAudioOutput::Fill(void* mixer, Uint8* stream, int bytes) {
  static_cast<AudioMixer*>(mixer)->Mix(reinterpret_cast<float*>(stream),
                                       bytes / static_cast<int>(sizeof(float)));
}

bool SdlAudioOutput::Open() {
  if (device_) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO)) {
    // A failed open is told by our one line below, not by the library's own.
    KeepAlsaMessagesOffStderr();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      Debug::LogWarning(std::string("audio: no audio system, playing silent: ") + SDL_GetError());
      return false;
    }
    startedAudio_ = true;
  }
  SDL_AudioSpec want{};
  want.freq = AudioMixer::kOutputRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &SdlAudioOutput::Fill;
  want.userdata = &mixer_;
  // SDL converts to what the device needs, so the callback always gets our format.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (!device_) {
    Debug::LogWarning(std::string("audio: no audio device, playing silent: ") + SDL_GetError());
    return false;
  }
  mixer_.SetDeviceOutput(true);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::Pause(bool paused) {
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioOutput::Close() {
  if (device_) {
    // Waits for a running callback to return.
    SDL_CloseAudioDevice(device_);
    device_ = 0;
    mixer_.SetDeviceOutput(false);
  }
  if (startedAudio_) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    startedAudio_ = false;
  }
}
