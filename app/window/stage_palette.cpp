/*
 * Holds the fixed colour tables for the stages and picks one from a stage index and a hidden-stage
 * flag. The tables are constants that nothing here changes, and the lookup returns a reference
 * into them, so callers copy nothing and may keep the reference while the program runs.
 */
#include "app/window/stage_palette.h"

#include <algorithm>
#include <iterator>

namespace {

// Order matters: the row number is the stage group. Values are matched to StagePalette's fields by
// position, and since most are Color, two swapped ones still compile. Hex(0, 0) is black with zero
// alpha, so fully transparent.
const StagePalette kRegular[] = {
    {"kitchen",
     // Indoors: a tiled wall with a window, no clouds.
     {Hex(0xFFF4DA), Hex(0xFBE6B0), Hex(0xF3DDAE, 0.55f), SkyLayer::None, Hex(0xFFFFFF),
      SkyLayer::None, Hex(0xFFFDF4, 0.4f), true},
     PlankKind::Wood,
     Hex(0xE2A86A),
     Hex(0xC98A4B),
     Hex(0x7A4A22),
     Hex(0xF6CF98),
     Hex(0xA8693A),
     Hex(0xC4CCD4),
     Hex(0x6E7781),
     DeathKind::Water,
     Hex(0x7FD0F2),
     Hex(0x3E9BD6),
     Hex(0xE8542F)},
    {"market",
     {Hex(0x79C3F0), Hex(0xDDF3FF), Hex(0, 0), SkyLayer::Hills, Hex(0xA9DCC3), SkyLayer::Clouds,
      Hex(0xFFFFFF, 0.9f)},
     PlankKind::Awning,
     Hex(0xF2D14B),
     Hex(0xD9A766),
     Hex(0x7D5329),
     Hex(0xFFF1A8),
     Hex(0xFFFFFF),
     Hex(0x5CC6A0),
     Hex(0x2E7D62),
     DeathKind::Water,
     Hex(0x8AD8F5),
     Hex(0x3A8FD0),
     Hex(0xFFD23F)},
    {"rooftops",
     {Hex(0xFFA877), Hex(0xFFD9E2), Hex(0, 0), SkyLayer::Skyline, Hex(0xE7A3A8), SkyLayer::Clouds,
      Hex(0xFFF0F0, 0.85f)},
     PlankKind::RoofTiles,
     Hex(0xE57C5D),
     Hex(0xC4553D),
     Hex(0x6E2A1E),
     Hex(0xFFB49A),
     Hex(0x9E3F2C),
     Hex(0x2A9D8F),
     Hex(0x15594F),
     DeathKind::Water,
     Hex(0x86C7E8),
     Hex(0x3477B5),
     Hex(0x2ED3C0)},
    {"harbour",
     {Hex(0x34478A), Hex(0xA487CC), Hex(0, 0), SkyLayer::Waves, Hex(0x5467AE), SkyLayer::Clouds,
      Hex(0xCDBDEB, 0.8f)},
     PlankKind::WetPlanks,
     Hex(0xA98565),
     Hex(0x866549),
     Hex(0x3F2C1E),
     Hex(0xD4B594),
     Hex(0x5E4430),
     Hex(0xE85D5D),
     Hex(0x8A2A2A),
     DeathKind::Water,
     Hex(0xBFEAF7),
     Hex(0x2D6FB2),
     Hex(0xFFE066)},
};

// Kept out of kRegular so that the clamp in PaletteFor can't reach it from a high stage index.
const StagePalette kHell = {"furnace",
                            {Hex(0x0E0406), Hex(0x5C100E), Hex(0, 0), SkyLayer::Skyline,
                             Hex(0x2A0A0A), SkyLayer::None, Hex(0xFFFFFF)},
                            PlankKind::Charred,
                            Hex(0x544646),
                            Hex(0x3B3131),
                            Hex(0x170F0F),
                            Hex(0x7A6666),
                            Hex(0xFF7A2A),
                            Hex(0x5E4C4C),
                            Hex(0x1E1414),
                            DeathKind::Lava,
                            Hex(0xFFC04A),
                            Hex(0xE8461C),
                            Hex(0xFF8A2A)};

}  // namespace

const StagePalette& PaletteFor(int stageIndex, bool hell) {
  // stageIndex is ignored here.
  if (hell) return kHell;
  // The division drops the remainder: stages 0 to 7 give row 0 and stage 8 gives row 1. Stage 40
  // gives 5, clamped to 3, the last row; a negative index ends at row 0. The upper bound follows
  // the table's size, so an added row needs no change here.
  int group =
      std::clamp(stageIndex / kStagesPerGroup, 0, static_cast<int>(std::size(kRegular)) - 1);
  return kRegular[group];
}
