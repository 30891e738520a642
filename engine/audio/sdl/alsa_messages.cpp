/*
 * Replaces ALSA's error handler with an empty one, or compiles to a no-op without FISHFLING_ALSA.
 */
#include "engine/audio/sdl/alsa_messages.h"

#if defined(FISHFLING_ALSA)
#include <alsa/asoundlib.h>

namespace {

extern "C" void DropAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void KeepAlsaMessagesOffStderr() {
  snd_lib_error_set_handler(&DropAlsaMessage);
}
#else
void KeepAlsaMessagesOffStderr() {}
#endif
