// SDL's emscripten backend calls helpers that emscripten's own SDL port
// would pull in; the game links Debian's SDL instead, so they are named here.
mergeInto(LibraryManager.library, {
  fishfling_sdl_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  fishfling_sdl_helpers: function () {},
});
