/*
 * Builds a clip's frame as a list of polygons. MakeVideoFrame wraps the index, turns it into a
 * phase within one full turn and passes that to one motif function, which appends its shapes. The
 * motifs use the phase only in ways that repeat after a full turn, which is what makes the loop
 * seamless. No state is kept between calls.
 */
#include "engine/video/video_frame.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kTau = 2 * std::numbers::pi_v<float>;

// The last point stops one step short of the first, as the polygon closes itself.
std::vector<Vec2> Ellipse(Vec2 center, Vec2 radii, int segments = 20) {
  std::vector<Vec2> points;
  for (int i = 0; i < segments; ++i) {
    float a = kTau * static_cast<float>(i) / static_cast<float>(segments);
    points.push_back({center.x + radii.x * std::cos(a), center.y + radii.y * std::sin(a)});
  }
  return points;
}

// Ten points, 36 degrees apart, alternate between the two radii. The added quarter turn makes the
// first tip point straight up when turn is 0.
std::vector<Vec2> Star(Vec2 center, float outer, float inner, float turn) {
  std::vector<Vec2> points;
  for (int i = 0; i < 10; ++i) {
    float r = i % 2 == 0 ? outer : inner;
    float a = turn + std::numbers::pi_v<float> / 2 + kTau * static_cast<float>(i) / 10.0f;
    points.push_back({center.x + r * std::cos(a), center.y + r * std::sin(a)});
  }
  return points;
}

// Blends the colour channels only; the result is opaque whatever alphas come in.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

void Fish(const VideoClip& clip, float phase, VideoFrame& out) {
  // Swims to and fro; faces the way it swims.
  float x = 0.5f + 0.2f * std::sin(phase);
  // The cosine is the slope of the sine that moves x, so its sign gives the swimming direction.
  float facing = std::cos(phase) >= 0 ? 1.0f : -1.0f;
  float y = 0.55f + 0.05f * std::sin(2 * phase);
  float wag = 0.04f * std::sin(4 * phase);
  out.shapes.push_back({clip.accent, Ellipse({x, y}, {0.16f, 0.09f})});
  out.shapes.push_back({Mix(clip.accent, {0, 0, 0, 1}, 0.25f),
                        {{x - facing * 0.13f, y},
                         {x - facing * 0.27f, y + 0.09f + wag},
                         {x - facing * 0.27f, y - 0.09f + wag}}});
  out.shapes.push_back({{1, 1, 1, 1}, Ellipse({x + facing * 0.08f, y + 0.025f}, {0.025f, 0.025f})});
  for (int i = 0; i < 3; ++i) {
    // Bubbles rise through the frame once per loop.
    float rise = std::fmod(phase / kTau + static_cast<float>(i) / 3.0f, 1.0f);
    // At phase 0 the three bubbles stand at heights 0.15, about 0.42 and about 0.68.
    Vec2 at{0.2f + 0.3f * static_cast<float>(i), 0.15f + 0.8f * rise};
    out.shapes.push_back({{1, 1, 1, 0.6f}, Ellipse(at, {0.03f, 0.03f}, 10)});
  }
}

void Stars(const VideoClip& clip, float phase, VideoFrame& out) {
  const Vec2 at[5] = {{0.2f, 0.7f}, {0.5f, 0.8f}, {0.8f, 0.65f}, {0.35f, 0.4f}, {0.68f, 0.35f}};
  for (int i = 0; i < 5; ++i) {
    float twinkle = 0.5f + 0.5f * std::sin(phase + static_cast<float>(i) * 1.3f);
    // The radius runs from 0.05 to 0.1; the offset of 1.3 per star keeps them out of step.
    float r = 0.05f + 0.05f * twinkle;
    out.shapes.push_back({clip.accent, Star(at[i], r, r * 0.45f, phase)});
  }
}

void Waves(const VideoClip& clip, float phase, VideoFrame& out) {
  for (int band = 0; band < 3; ++band) {
    float base = 0.25f + 0.2f * static_cast<float>(band);
    std::vector<Vec2> points{{0, 0}, {1, 0}};
    // The bottom edge went left to right, so the crest runs back from right to left to keep the
    // outline counter-clockwise.
    for (int i = 16; i >= 0; --i) {
      float x = static_cast<float>(i) / 16.0f;
      points.push_back({x, base + 0.05f * std::sin(kTau * x * 1.5f + phase + band)});
    }
    out.shapes.push_back({Mix(clip.background, clip.accent, 0.3f + 0.25f * band), points});
  }
}

void Bounce(const VideoClip& clip, float phase, VideoFrame& out) {
  // Folding the sine with abs gives two bounces per loop.
  float height = std::abs(std::sin(phase));
  // At the lowest point squash is 0.7, so the ball's radii are about 0.143 and 0.07; at the top
  // both are 0.1.
  float squash = 1 - 0.3f * (1 - height) * (1 - height);
  Vec2 at{0.5f, 0.2f + 0.6f * height};
  out.shapes.push_back(
      {{0, 0, 0, 0.25f}, Ellipse({0.5f, 0.12f}, {0.12f * (1.5f - height), 0.03f})});
  out.shapes.push_back({clip.accent, Ellipse(at, {0.1f / squash, 0.1f * squash})});
}

}  // namespace

VideoFrame MakeVideoFrame(const VideoClip& clip, int index) {
  VideoFrame frame;
  frame.background = clip.background;
  frame.caption = clip.caption;
  int count = clip.frameCount > 0 ? clip.frameCount : 1;
  // The remainder keeps the sign of index: with 24 frames, -1 stays -1, and adding 24 makes it 23.
  int wrapped = ((index % count) + count) % count;
  float phase = kTau * static_cast<float>(wrapped) / static_cast<float>(count);
  switch (clip.motif) {
    case VideoMotif::Fish:
      Fish(clip, phase, frame);
      break;
    case VideoMotif::Stars:
      Stars(clip, phase, frame);
      break;
    case VideoMotif::Waves:
      Waves(clip, phase, frame);
      break;
    case VideoMotif::Bounce:
      Bounce(clip, phase, frame);
      break;
  }
  return frame;
}
