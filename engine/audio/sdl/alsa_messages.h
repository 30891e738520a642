#pragma once
// The ALSA library writes its own lines to stderr while SDL tries a device
// (on a machine without a sound card, eight of them for one failed open).
// What went wrong reaches us anyway, through SDL_GetError, as one line of
// ours; the library's own lines are kept off the terminal. Main thread,
// before SDL's audio starts. Does nothing where SDL is not built on ALSA.

/// ALSA's error lines go nowhere from here on, for the whole process.
void KeepAlsaMessagesOffStderr();
