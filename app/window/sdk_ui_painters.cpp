/*
 * Adds two painters to the scene renderer, one for objects with a video player and one for objects
 * showing the logo image. Each first checks the object's components and returns false before
 * drawing anything if it does not match, or paints into the given rectangle and returns true. The
 * video painter takes its clip and frame from a VideoStills kept between draws; the logo painter
 * works from the object alone.
 */
#include "app/window/sdk_ui_painters.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

#include "app/window/faded.h"
#include "app/window/video_stills.h"
#include "engine/core/transform.h"
#include "engine/render_sdl/font_cache.h"
#include "engine/render_sdl/scene_renderer.h"
#include "engine/render_sdl/sdl_canvas.h"
#include "engine/ui/ui_image.h"
#include "engine/video/video_frame.h"
#include "engine/video/video_player.h"

namespace {

constexpr const char* kLogoImage = "SolvanyLogo";

// Maps a point given as fractions of the rectangle to the screen, from its min corner: {0.5, 0.5}
// gives the centre.
Vec2 Place(const Rect& r, Vec2 unit) {
  return {r.min.x + unit.x * r.size().x, r.min.y + unit.y * r.size().y};
}

bool PaintVideo(VideoStills& stills, const GameObject& object, Rect r, float alpha,
                SdlCanvas& canvas, FontCache& fonts) {
  auto* player = object.GetComponent<VideoPlayer>();
  if (!player || !player->enabled()) return false;
  const VideoStills::Still still = stills.For(object, *player);
  if (!still.clip) return false;
  VideoFrame frame = MakeVideoFrame(*still.clip, still.frame);
  // Follows the shorter side, so a 300 x 200 picture gets corners of 24.
  float corner = std::min(r.size().x, r.size().y) * 0.12f;
  canvas.FillRoundedRect(r.min + Vec2{0, -4}, r.max + Vec2{0, -4}, corner,
                         Color{0, 0, 0, 0.2f * alpha});
  canvas.FillRoundedRect(r.min, r.max, corner, Faded(frame.background, alpha));
  // Shapes are painted in list order, so a later one covers those before it.
  for (const VideoShape& shape : frame.shapes) {
    std::vector<Vec2> points;
    points.reserve(shape.points.size());
    for (Vec2 p : shape.points) points.push_back(Place(r, p));
    canvas.FillPolygon(points, Faded(shape.color, alpha));
  }
  if (!frame.caption.empty()) {
    // The band fills the bottom 22% of the picture, as y grows upwards: 44 of a height of 200,
    // with text about 24 high.
    Rect band{r.min, {r.max.x, r.min.y + r.size().y * 0.22f}};
    canvas.FillRoundedRect(band.min, band.max, corner * 0.5f, Color{0, 0, 0, 0.35f * alpha});
    fonts.DrawBlock(canvas, frame.caption, band.center(), TextAnchor::MiddleCenter,
                    band.size().y * 0.55f, Faded(Color{1, 1, 1, 1}, alpha));
  }
  return true;
}

// The publisher's mark: a rounded badge with a stylised "S" wave, squeezed
// horizontally as its object turns about the vertical axis.
bool PaintLogo(const GameObject& object, Rect r, float alpha, SdlCanvas& canvas, FontCache&) {
  auto* image = object.GetComponent<UIImage>();
  if (!image || !image->enabled() || image->image != kLogoImage) return false;
  float turn = object.transform().eulerAngles().y * std::numbers::pi_v<float> / 180.0f;
  // Facing the viewer gives 1 and a 60 degree turn gives 0.5. The floor of 0.08 keeps a sliver
  // visible edge-on, where the cosine reaches 0, and the absolute value makes the back look like
  // the front.
  float squeeze = std::max(0.08f, std::abs(std::cos(turn)));
  Vec2 c = r.center();
  Vec2 half{r.size().x * 0.5f * squeeze, r.size().y * 0.5f};
  const auto at = [&](float x, float y) { return Vec2{c.x + x * half.x, c.y + y * half.y}; };
  canvas.FillRoundedRect(at(-1, -1) + Vec2{0, -6}, at(1, 1) + Vec2{0, -6}, half.y * 0.35f,
                         Color{0, 0, 0, 0.25f * alpha});
  canvas.FillRoundedRect(at(-1, -1), at(1, 1), half.y * 0.35f,
                         Faded(Color{0.96f, 0.55f, 0.2f, 1}, alpha));
  canvas.FillRoundedRect(at(-0.86f, -0.86f), at(0.86f, 0.86f), half.y * 0.28f,
                         Faded(Color{1.0f, 0.72f, 0.34f, 1}, alpha));
  // Two arcs of a wave make the S.
  std::vector<Vec2> upper, lower;
  // The angle runs from 27 to 243 degrees in 16 steps. The lower arc is the upper one with both
  // coordinates negated, a half turn about the centre, so the two must change together.
  for (int i = 0; i <= 16; ++i) {
    float a = std::numbers::pi_v<float> * (0.15f + 1.2f * static_cast<float>(i) / 16.0f);
    upper.push_back(at(0.42f * std::cos(a), 0.3f + 0.28f * std::sin(a)));
    lower.push_back(at(-0.42f * std::cos(a), -0.3f - 0.28f * std::sin(a)));
  }
  // An image colour with zero alpha would leave the mark invisible, so white stands in for it.
  Color ink = Faded(image->color.a > 0 ? image->color : Color{1, 1, 1, 1}, alpha);
  canvas.StrokePolyline(upper, half.y * 0.16f, ink);
  canvas.StrokePolyline(lower, half.y * 0.16f, ink);
  canvas.StrokePolyline({at(-0.2f, 0.04f), at(0.2f, -0.04f)}, half.y * 0.16f, ink);
  return true;
}

}  // namespace

void AddSdkUiPainters(SceneRenderer& renderer) {
  // The shared pointer lets copies of this lambda use one VideoStills, which lives as long as any
  // of them.
  renderer.AddUiPainter([stills = std::make_shared<VideoStills>()](const GameObject& object, Rect r,
                                                                   float alpha, SdlCanvas& canvas,
                                                                   FontCache& fonts) {
    return PaintVideo(*stills, object, r, alpha, canvas, fonts);
  });
  renderer.AddUiPainter(&PaintLogo);
}
