#pragma once
// What stands in the stages, drawn in the game's style: platforms of the
// stage group's material with rounded ends, an outline, a soft shadow and a
// highlight on top; walls and lips; wrapped sweets; sign boards; the pad to
// the next stage; the speech bubble; the water or lava under everything; and
// a plain outlined look for anything else. All in screen pixels.

#include <string>
#include <vector>

#include "app/window/stage_palette.h"
#include "engine/core/math.h"

class FontCache;
class SdlCanvas;

/// A box on screen: its centre, unit axes (x along, y up) and half sizes.
struct ScreenBox {
  Vec2 centre, ux{1, 0}, uy{0, 1};
  Vec2 half;
  /// The box of a four-corner polygon in a box collider's order.
  static ScreenBox FromQuad(const std::vector<Vec2>& quad);
  Vec2 At(float x, float y) const { return centre + ux * x + uy * y; }
  /// The rounded outline grown by extra pixels.
  std::vector<Vec2> Rounded(float radius, float extra = 0, Vec2 shift = {}) const;
};

void PaintPlank(SdlCanvas& canvas, const ScreenBox& box, const StagePalette& palette, float seed);
/// The soft mark over the platform of the stage to reach.
void PaintTargetMark(SdlCanvas& canvas, const ScreenBox& box, const StagePalette& palette,
                     float time);
void PaintEdge(SdlCanvas& canvas, const ScreenBox& box, const StagePalette& palette);
/// A wrapped sweet of one of three colours, turning with time.
void PaintCandy(SdlCanvas& canvas, Vec2 centre, float radius, int colour, float time);
/// A sign: a board on two posts for a text ("@" or "\n" break lines) at a
/// pixel height. The picture is SignBoardSize big around centre; the board
/// is painted without its text (it can be painted once and kept), the text
/// on top of it.
Vec2 SignBoardSize(FontCache& fonts, const std::string& text, float pixels);
Vec2 SignTextSize(FontCache& fonts, const std::string& text, float pixels);
void PaintSignBoard(SdlCanvas& canvas, Vec2 centre, Vec2 textSize, float pixels);
void PaintSignText(SdlCanvas& canvas, FontCache& fonts, Vec2 centre, const std::string& text,
                   float pixels);
void PaintNextPad(SdlCanvas& canvas, const ScreenBox& box, float time);
/// The speech bubble with its tail pointing at the fish.
void PaintBubble(SdlCanvas& canvas, const ScreenBox& box, Vec2 towards);
/// The water (or lava) whose top is the box's top edge, down to the screen's bottom.
void PaintDeathLine(SdlCanvas& canvas, const ScreenBox& box, const StagePalette& palette,
                    float time);
/// A ring to fly through, pulsing white.
void PaintRing(SdlCanvas& canvas, Vec2 centre, float radius, float thickness, float time);
/// A portal of the pair's colour, swirling around its dark core.
void PaintPortal(SdlCanvas& canvas, Vec2 centre, float radius, Color color, float time);
/// A tinted field (slow zone, hell gate) with a faint clock-like ripple.
void PaintField(SdlCanvas& canvas, const ScreenBox& box, Color color, float time);
/// The rail a moving platform runs on.
void PaintRail(SdlCanvas& canvas, const ScreenBox& box);
/// Any other shape: its colour with a darker outline and a lighter top.
void PaintOutlinedPolygon(SdlCanvas& canvas, const std::vector<Vec2>& polygon, Color color);
void PaintOutlinedDisc(SdlCanvas& canvas, Vec2 centre, float radius, Color color);

/// A colour darker (f < 1) or mixed towards white (f > 1).
Color Shade(Color c, float f);
