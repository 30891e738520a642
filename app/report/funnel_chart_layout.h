#pragma once
// The stage funnel chart as plain shapes and texts: a title, a legend, a
// value axis with grid lines, and per stage three bars side by side (tries,
// clears, deaths) under a stage label. The PNG and the SVG writers
// both draw this one layout, so the two pictures agree.

#include <map>
#include <string>
#include <vector>

#include "app/report/event_summary.h"

struct ChartColour {
  unsigned char r = 0, g = 0, b = 0;
};

struct ChartRect {
  int x = 0, y = 0, w = 0, h = 0;
  ChartColour colour;
};

struct ChartText {
  enum class Anchor { Start, Middle, End };
  std::string text;
  int x = 0, y = 0;  ///< the top of the text, and its start, middle or end
  int size = 12;     ///< pixels
  Anchor anchor = Anchor::Start;
  bool bold = false;
};

struct FunnelChartLayout {
  int width = 0, height = 0;
  std::vector<ChartRect> rects;  ///< in drawing order
  std::vector<ChartText> texts;
};

namespace funnel_colours {
inline constexpr ChartColour kBackground{255, 255, 255}, kInk{40, 40, 48}, kMutedInk{96, 96, 110},
    kGrid{226, 226, 234}, kTries{70, 120, 200}, kClears{70, 170, 100}, kDeaths{214, 78, 60};
}

/// Widest chart drawn, however many stages there are.
inline constexpr int kFunnelChartMaxWidth = 1280;
inline constexpr int kFunnelChartMinWidth = 560;

FunnelChartLayout LayOutFunnelChart(const std::map<int, StageCounts>& funnel);
