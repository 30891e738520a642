// A scene file: checked and built with every component of the game; a scene
// that is accepted is attached to an engine and played for a few frames, so
// that a value the check lets through cannot reach Box2D or the game broken.
#include <cstdint>
#include <string>

#include "app/autoplay/game_session.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

constexpr int kFrames = 3;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (Debug::SetStderr(false), true);
  (void)quiet;
  const std::string text(reinterpret_cast<const char*>(data), size);
  Engine engine;
  GameSession session;
  std::string error;
  if (!session.LoadText(text, "scene.json", error)) {
    RequireOneLineMessage(error, "scene.json");
    return 0;
  }
  engine.NotifySceneLoaded(*session.scene());
  for (int i = 0; i < kFrames; ++i) engine.Frame(1.0 / 60.0);
  return 0;
}
