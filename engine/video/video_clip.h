#pragma once
// A short looping video. Its frames are drawn by the video frame generator
// (engine/video/video_frame.h) from the clip's description, so a clip is a
// few numbers and colours rather than a file of pictures.
//
// As a resource (resources/VideoClips/<name>.json):
//   { "type": "VideoClip", "name": "ReefRush", "frameCount": 24, "frameRate": 12,
//     "background": "#2A6FDB", "accent": "#FFD23F", "motif": "fish",
//     "caption": "Reef Rush" }

#include <string>

#include "engine/core/math.h"

class FieldBinder;

/// What a clip's frames show; each is a small animation of its own.
enum class VideoMotif { Fish, Stars, Waves, Bounce };

class VideoClip {
 public:
  static constexpr const char* ResourceType = "VideoClip";

  std::string name;
  int frameCount = 24;
  /// Frames per second.
  float frameRate = 12;
  Color background{0.16f, 0.44f, 0.86f, 1};
  Color accent{1, 0.82f, 0.25f, 1};
  VideoMotif motif = VideoMotif::Fish;
  /// Written across the bottom of every frame; may be empty.
  std::string caption;

  /// Seconds one pass of the clip lasts.
  double Length() const { return frameRate > 0 ? frameCount / static_cast<double>(frameRate) : 0; }

  static void Fields(FieldBinder& f);
};
