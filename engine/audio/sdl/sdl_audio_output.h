#pragma once
// The mixer's output on an SDL audio device: SDL's audio thread asks for
// samples and the callback fills them with AudioMixer::Mix. Open, Pause and
// Close are for the main thread; the callback runs on SDL's audio thread.
// The output must be closed (or destroyed) before the mixer's engine ends.

#include <SDL.h>

class AudioMixer;

class SdlAudioOutput {
 public:
  explicit SdlAudioOutput(AudioMixer& mixer);
  ~SdlAudioOutput();
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  /// Opens the default device (mono, float, the mixer's rate) and starts it;
  /// the mixer switches to device output. False, with a log line, when no
  /// device opens: the mixer then keeps its null output.
  bool Open();
  /// Silences the device without losing the sources' places (focus loss).
  void Pause(bool paused);
  /// Stops the device; the mixer goes back to its null output.
  void Close();
  bool isOpen() const { return device_ != 0; }

  /// The callback's work, callable directly: fills bytes of float samples.
  static void Fill(void* mixer, Uint8* stream, int bytes);

 private:
  AudioMixer& mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool startedAudio_ = false;
};
