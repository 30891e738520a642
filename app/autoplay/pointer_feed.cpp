/*
 * Queues pointer events as they arrive and passes them on once per frame, live or from a replay,
 * through the same Forward. A replay can therefore be recorded again like live play.
 */
#include "app/autoplay/pointer_feed.h"

#include "engine/input/pointer_input.h"

PointerFeed& PointerFeed::Current() {
  return Engine::Get().GetSystem<PointerFeed>();
}

void PointerFeed::Press(Vec2 px) {
  // The frame is a placeholder; BeforeUpdate fills in the one the event is handed over in.
  Current().live_.push_back({0, PointerAction::Press, px});
}
void PointerFeed::Move(Vec2 px) {
  Current().live_.push_back({0, PointerAction::Move, px});
}
void PointerFeed::Release(Vec2 px) {
  Current().live_.push_back({0, PointerAction::Release, px});
}

void PointerFeed::Cancel(Vec2 px) {
  Current().live_.push_back({0, PointerAction::Cancel, px});
}

void PointerFeed::Replay(std::vector<RecordedPointerEvent> events) {
  replay_ = std::move(events);
  next_ = 0;
  replaying_ = true;
}

void PointerFeed::BeforeUpdate() {
  const std::int64_t frame = Time::FrameCount();
  if (replaying_) {
    // Live events are dropped each frame, so they neither mix with the replay nor pile up.
    live_.clear();
    while (next_ < replay_.size() && replay_[next_].frame <= frame) Forward(replay_[next_++]);
    return;
  }
  for (RecordedPointerEvent& e : live_) {
    e.frame = frame;
    Forward(e);
  }
  live_.clear();
}

// PointerInput gets each event before the writer does, in queue order.
void PointerFeed::Forward(const RecordedPointerEvent& e) {
  switch (e.action) {
    case PointerAction::Press:
      PointerInput::Press(e.position);
      break;
    case PointerAction::Move:
      PointerInput::Move(e.position);
      break;
    case PointerAction::Release:
      PointerInput::Release(e.position);
      break;
    case PointerAction::Cancel:
      PointerInput::Cancel();
      break;
  }
  if (writer_) writer_->Write(e);
}
