#pragma once
// The last frame each video on screen showed. A stopped player shows
// nothing, but its picture on screen keeps the frame it last showed, as a
// video drawn into a texture does: the cross-promotion button, stopped while
// the window is in the background, stays a still of its campaign instead of
// turning into a blank square. Main thread only.

#include <memory>
#include <unordered_map>

class GameObject;
class VideoClip;
class VideoPlayer;

class VideoStills {
 public:
  struct Still {
    std::shared_ptr<VideoClip> clip;
    int frame = -1;
  };
  /// The frame to draw for object's player: the one it shows now (kept as
  /// its still), else the still of its clip; no clip when there is neither.
  Still For(const GameObject& object, const VideoPlayer& player);

 private:
  std::unordered_map<const GameObject*, Still> stills_;
};
