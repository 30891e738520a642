#pragma once
// The look of each group of stages (eight stages a group): the sky, what the
// platforms are made of and what lies below them. The fish escapes from the
// kitchen over the market and the rooftops to the harbour; the hidden stages
// are the kitchen's furnace.

#include "engine/core/math.h"
#include "engine/render_sdl/sky_painter.h"

/// What a platform is drawn as.
enum class PlankKind { Wood, Awning, RoofTiles, WetPlanks, Charred };
/// What the death line is drawn as.
enum class DeathKind { Water, Lava };

struct StagePalette {
  const char* name;
  SkyLook sky;
  PlankKind plank;
  Color plankTop, plankBody, plankOutline, plankHighlight;
  /// Grain, stripes or cracks on the plank.
  Color plankDetail;
  /// Walls and lips standing on a platform.
  Color edge, edgeOutline;
  DeathKind death;
  Color deathTop, deathBody;
  /// A colour that stands out on this sky (the next stage's marker).
  Color accent;
};

/// Colour from 0xRRGGBB.
constexpr Color Hex(unsigned rgb, float alpha = 1) {
  return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
          static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
          alpha};
}

/// Stages per group.
constexpr int kStagesPerGroup = 8;

/// The palette of a regular stage (by index; past the last group the last
/// group's palette) or of any hidden stage.
const StagePalette& PaletteFor(int stageIndex, bool hell);
