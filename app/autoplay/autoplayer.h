#pragma once
// The autoplayer: plays the game through the pointer, as a player would. It
// waits until the fish is ready and at rest (or has been ready for a while),
// then presses in the middle of the input surface, drags by the current
// stage's reference fling over a few frames and releases. After a death it
// tries again from the checkpoint. On the hell route it first flings from
// regular stage 0 into the hell entrance, plays the hell stages to the hell
// ending and stops once that has brought the run back to regular stage 0.
// One line per stage cleared, per death and per change of stage set goes to
// the print function. With drive off it only reports (replays).
// Main thread only.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/core/math.h"

struct Recording;

/// The autoplayer's way through the game.
enum class AutoplayRoute {
  Regular,  ///< the regular stages, round after round
  Hell,     ///< in through the hell entrance, the hell stages to the hell ending, then stop
};

struct AutoplayOptions {
  /// Play the game; off: only report what happens (while replaying).
  bool drive = true;
  /// Stop once this stage is current (-1: never).
  int untilStage = -1;
  AutoplayRoute route = AutoplayRoute::Regular;
  /// Where the run's pointer events are recorded (empty: not recorded).
  std::string recordPath;
  /// A recording to replay instead of playing (its seed is used). It must
  /// have been recorded on the same game scene and from the same progress.
  std::string replayPath;
  /// The recording of replayPath when the caller has read it already (its
  /// events are taken); else it is read from replayPath.
  Recording* replay = nullptr;
  /// The game scene file the run plays (its digest goes into recordings).
  std::filesystem::path scenePath;
  /// Seed of the game's randomness when not replaying.
  std::uint32_t seed = 1;
  /// The run's frames follow the machine's clock (a window); its recording says so.
  bool windowClock = false;
  /// Receives each progress line (without line break); default: stdout.
  std::function<void(std::string_view)> print;
};

class Autoplayer : public EngineSystem {
 public:
  /// Frames from the press to the release.
  static constexpr int kDragFrames = 6;
  /// Seconds of game time the fish may stay unsettled while ready before it is flung anyway.
  static constexpr float kRestTimeout = 3.0f;

  void Configure(const AutoplayOptions& options);
  /// True once the stage asked for by untilStage is current and loaded, or
  /// the hell route is done.
  bool Finished() const { return finished_; }
  int clears() const { return clears_; }
  int deaths() const { return deaths_; }
  int flings() const { return flings_; }

  SystemPhase Phase() const override { return SystemPhase::InputScript; }
  void BeforeUpdate() override;

 private:
  enum class Gesture { Waiting, Dragging };
  /// Where the hell route stands.
  enum class HellStep { ToEntrance, Entering, InHell, Done };
  void Report();
  void ReportHell();
  /// The drag for the next fling, or false when there is none to make now.
  bool NextDrag(Vec2& drag);
  bool FishAtRest() const;
  bool ReadyToFling() const;
  void StepDrag();
  void Print(std::string_view line) const;

  AutoplayOptions options_;
  Gesture gesture_ = Gesture::Waiting;
  HellStep hell_ = HellStep::ToEntrance;
  bool wasHell_ = false;
  float enteringFor_ = 0;
  bool configured_ = false;
  bool finished_ = false;
  bool observing_ = false;
  int stage_ = 0;
  int deathCount_ = 0;
  int jumpCount_ = 0;
  int tries_ = 0;
  int clears_ = 0;
  int deaths_ = 0;
  int flings_ = 0;
  float readyFor_ = 0;
  float restFor_ = 0;
  int dragFrame_ = 0;
  Vec2 press_;
  Vec2 drag_;
};

/// Makes the pointer feed and the autoplayer of the current engine, opens
/// the recording or loads and checks the replay, and seeds the game's
/// randomness. Before the game scene loads (the stored progress it reads is
/// where the run starts). False with error when a file cannot be read or
/// written, or a replay would not start where it was recorded.
bool InstallAutoplayer(const AutoplayOptions& options, std::string& error);
/// Whether the current engine's autoplayer has reached its stop stage or
/// finished its route.
bool AutoplayFinished();
/// Whether this run's recording stopped early because a write to its file failed.
bool RecordingFailed();
