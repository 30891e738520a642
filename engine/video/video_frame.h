#pragma once
// The frame generator of video clips: what frame i of a clip shows, as
// shapes in the frame's own coordinates (0 to 1, x right, y up). The frames
// of a clip form a seamless loop: frame frameCount would equal frame 0.
// Pure: any thread.

#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/video/video_clip.h"

struct VideoShape {
  Color color;
  /// A closed polygon, counter-clockwise.
  std::vector<Vec2> points;
};

struct VideoFrame {
  Color background;
  std::vector<VideoShape> shapes;
  std::string caption;
};

/// Frame index (wrapped into the clip) of clip.
VideoFrame MakeVideoFrame(const VideoClip& clip, int index);
