#pragma once
// The one way pointer input enters the game in the app: the window front end
// and the autoplayer queue presses, moves, releases and cancels here; each frame's
// input phase hands them to PointerInput (just before it dispatches) and, when
// recording, writes them with the frame number. While replaying, the live
// input is ignored and the recording's events are handed over in the frames
// they were recorded in, so that the run plays out the same. Main thread only.

#include <vector>

#include "app/autoplay/recording.h"
#include "engine/core/engine.h"

class PointerFeed : public EngineSystem {
 public:
  static PointerFeed& Current();

  static void Press(Vec2 px);
  static void Move(Vec2 px);
  static void Release(Vec2 px);
  /// Ends the press without a release; px (where the pointer is) is only recorded.
  static void Cancel(Vec2 px);

  /// Writes every event handed over from now on to writer (kept by the caller).
  void Record(RecordingWriter* writer) { writer_ = writer; }
  /// Hands over the recording's events instead of live ones.
  void Replay(std::vector<RecordedPointerEvent> events);
  bool replaying() const { return replaying_; }
  /// True once every event of the replay has been handed over.
  bool ReplayDone() const { return replaying_ && next_ >= replay_.size(); }

  SystemPhase Phase() const override { return SystemPhase::InputFeed; }
  void BeforeUpdate() override;

 private:
  void Forward(const RecordedPointerEvent& e);

  std::vector<RecordedPointerEvent> live_;
  std::vector<RecordedPointerEvent> replay_;
  std::size_t next_ = 0;
  bool replaying_ = false;
  RecordingWriter* writer_ = nullptr;
};
