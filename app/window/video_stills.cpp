#include "app/window/video_stills.h"

#include "engine/video/video_player.h"

VideoStills::Still VideoStills::For(const GameObject& object, const VideoPlayer& player) {
  if (!player.clip) {
    stills_.erase(&object);
    return {};
  }
  if (const int frame = player.frame(); frame >= 0) return stills_[&object] = {player.clip, frame};
  // Only a still of the clip the player holds: an object made later at the
  // same address, or a player given another clip, starts with none.
  auto it = stills_.find(&object);
  if (it == stills_.end() || it->second.clip != player.clip) return {};
  return it->second;
}
