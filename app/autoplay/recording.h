#pragma once
// A recorded run: where it started (the seed of the game's randomness, a
// digest of the game scene it ran on and the stored progress it began from)
// and every pointer event with the frame in which it was dispatched. Kept as
// text, one event a line, written as the run goes (so a crash keeps what came
// before it); lines may end in CRLF:
//
//   fishfling-recording 2
//   seed 7
//   scene 5f2c0e1a9b3d4c77
//   progress STAGE=0 EVENTSTAGE=0 JUMPCOUNT=0 DEATHCOUNT=0 CLEAR=0 ENTERHELL=0 NOADS=0
//   clock window
//   check 0c1d2e3f40516273
//   120 press 360 400
//   121 move 330.5 360
//   126 release 240 240
//   140 cancel 240 240
//
// A cancel (a screen came over the game during a press) ends the press with
// no release; its position is where the pointer was.
//
// The clock line is there only for a run recorded in a window, whose frames
// took what the machine gave them and whose loads finished when their
// threads did: its replay, on the fixed clock, may not end as the run did.
//
// The check line is a digest of the lines above it: a recording whose
// start was edited by hand is refused instead of diverging silently. Every
// line the writer makes ends in a newline, so a last event line without one
// was cut short as it was written (the recording run was killed, or the
// file was copied in part): it is left out, and the recording says so.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

enum class PointerAction { Press, Move, Release, Cancel };

struct RecordedPointerEvent {
  std::int64_t frame = 0;
  PointerAction action = PointerAction::Press;
  Vec2 position;
  constexpr bool operator==(const RecordedPointerEvent&) const = default;
};

/// Where a run starts: a replay reaches the recorded result only from the same start.
struct RunOrigin {
  std::uint32_t seed = 0;
  /// SceneDigest of the game scene file.
  std::string scene;
  /// StoredProgress at the start.
  std::string progress;
  /// Recorded in a window (frames of the machine's time), not on the fixed clock.
  bool windowClock = false;
};

struct Recording {
  RunOrigin origin;
  std::vector<RecordedPointerEvent> events;
  /// The number of the last line when it was cut short and left out (0: none).
  int cutLine = 0;

  /// Largest recording read: 64 MiB.
  static constexpr std::size_t kMaxBytes = std::size_t{64} << 20;

  /// Reads a recording; nullopt with error ("<file>: line 3: unknown action
  /// 'pres'") when it is not one.
  static std::optional<Recording> Load(const std::filesystem::path& path, std::string& error);
  /// The same from text; source names it in messages.
  static std::optional<Recording> Parse(std::string_view text, const std::string& source,
                                        std::string& error);
};

/// A short digest of the scene file's bytes ("" when it cannot be read).
std::string SceneDigest(const std::filesystem::path& sceneFile);
/// The game's stored progress as the recording keeps it: every persisted
/// counter of the current store, "STAGE=3 EVENTSTAGE=3 ...".
std::string StoredProgress();

/// False with error (one line naming the recording) when a replay of
/// recording from source would not start where it was recorded.
bool CheckReplayOrigin(const Recording& recording, const std::string& source, const RunOrigin& here,
                       std::string& error);

/// The lines a replay prints about recording: a last line cut short, and
/// for a replay on the fixed clock a recording made in a window ("" when
/// there is nothing to say).
std::string ReplayNotes(const Recording& recording, const std::string& source,
                        bool fixedClock = true);

/// Writes a recording line by line as events come.
class RecordingWriter {
 public:
  /// False with error when the file cannot be created or its first lines
  /// cannot be written (a full disk).
  bool Open(const std::filesystem::path& path, const RunOrigin& origin, std::string& error);
  /// Writes e; the first write that fails prints one line saying where the
  /// recording stops, and the writer writes nothing more.
  void Write(const RecordedPointerEvent& e);
  bool isOpen() const { return out_.is_open(); }
  /// True once a write failed: the file holds the recording's whole lines
  /// up to there, and nothing more is written.
  bool failed() const { return failed_; }

 private:
  std::ofstream out_;
  std::filesystem::path file_;
  std::string path_;          ///< file_ as messages show it
  std::uintmax_t whole_ = 0;  ///< bytes of whole lines written
  bool failed_ = false;
};
