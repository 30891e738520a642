#pragma once
// A recorded run: the seed of the game's randomness and every pointer event
// with the frame in which it was dispatched. Kept as text, one event a line,
// written as the run goes (so a crash keeps what came before it):
//
//   fishfling-recording 1
//   seed 7
//   120 press 360 400
//   121 move 330.5 360
//   126 release 240 240

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

enum class PointerAction { Press, Move, Release };

struct RecordedPointerEvent {
  std::int64_t frame = 0;
  PointerAction action = PointerAction::Press;
  Vec2 position;
  constexpr bool operator==(const RecordedPointerEvent&) const = default;
};

struct Recording {
  std::uint32_t seed = 0;
  std::vector<RecordedPointerEvent> events;

  /// Reads a recording; nullopt with error ("line 3: unknown action 'pres'") when it is not one.
  static std::optional<Recording> Load(const std::filesystem::path& path, std::string& error);
};

/// Writes a recording line by line as events come.
class RecordingWriter {
 public:
  /// False with error when the file cannot be created.
  bool Open(const std::filesystem::path& path, std::uint32_t seed, std::string& error);
  void Write(const RecordedPointerEvent& e);
  bool isOpen() const { return out_.is_open(); }

 private:
  std::ofstream out_;
};
