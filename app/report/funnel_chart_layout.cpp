/*
 * Works out the funnel chart as rectangles and texts in pixels, without drawing anything. The
 * number of stages fixes the slot width and the chart width, the largest count fixes the value
 * scale, and the bars and labels are placed from those. The order of the rectangles matters:
 * background first, then grid lines, then the bars that cover them.
 */
#include "app/report/funnel_chart_layout.h"

#include <algorithm>
#include <cmath>

namespace {

using Anchor = ChartText::Anchor;
namespace colours = funnel_colours;

constexpr int kLeft = 64, kRight = 24, kTop = 84, kBottom = 64, kHeight = 420;
constexpr int kMaxSlot = 48, kMinSlot = 4, kMinLabelGap = 22;

/// A round step (1, 2 or 5 times a power of ten) that splits 0..top into at most five parts.
int TickStep(int top) {
  // With top 37, five steps of 1, 2 or 5 reach only 5, 10 or 25, so the result is 10, which
  // reaches 50.
  for (int scale = 1;; scale *= 10)
    for (int step : {1, 2, 5})
      if (step * scale * 5 >= top) return step * scale;
}

void AddLegend(FunnelChartLayout& chart) {
  const std::pair<const char*, ChartColour> entries[] = {
      {"tries", colours::kTries},
      {"clears (stage reached)", colours::kClears},
      {"deaths", colours::kDeaths}};
  int x = kLeft;
  for (const auto& [label, colour] : entries) {
    chart.rects.push_back({x, 44, 10, 10, colour});
    chart.texts.push_back({label, x + 16, 42, 12, Anchor::Start});
    // Allows about 6.5 pixels per character, as no font is measured here: "tries" takes 16 + 32 +
    // 24, so the next entry starts 72 further right.
    x += 16 + static_cast<int>(std::string(label).size()) * 13 / 2 + 24;
  }
}

void AddValueAxis(FunnelChartLayout& chart, int top, int plotHeight) {
  const int baseline = kTop + plotHeight;
  const int step = TickStep(top);
  for (int value = 0; value <= top; value += step) {
    const int y = baseline - static_cast<int>(std::lround(double(value) * plotHeight / top));
    chart.rects.push_back(
        {kLeft, y, chart.width - kLeft - kRight, 1, value == 0 ? colours::kInk : colours::kGrid});
    chart.texts.push_back({std::to_string(value), kLeft - 8, y - 7, 12, Anchor::End});
  }
  chart.texts.push_back({"count", kLeft - 8, kTop - 26, 12, Anchor::End, true});
}

}  // namespace

FunnelChartLayout LayOutFunnelChart(const std::map<int, StageCounts>& funnel) {
  FunnelChartLayout chart;
  const int stages = std::max(1, static_cast<int>(funnel.size()));
  const int maxPlot = kFunnelChartMaxWidth - kLeft - kRight;
  // 10 stages would get 119 pixels each and are held to 48; 100 stages get 11; 400 would get 2 and
  // are raised to 4.
  const int slot = std::clamp(maxPlot / stages, kMinSlot, kMaxSlot);
  // At the minimum slot the bars can need more than kFunnelChartMaxWidth, so the upper limit grows
  // with them: 400 stages give 88 + 1600 = 1688.
  chart.width = std::clamp(kLeft + kRight + slot * stages, kFunnelChartMinWidth,
                           std::max(kFunnelChartMaxWidth, kLeft + kRight + slot * stages));
  chart.height = kHeight;
  chart.rects.push_back({0, 0, chart.width, chart.height, colours::kBackground});
  chart.texts.push_back({"Stage funnel", kLeft, 12, 18, Anchor::Start, true});
  AddLegend(chart);

  // Starts at 1 so that an empty or all-zero funnel does not lead to a division by zero.
  int top = 1;
  for (const auto& [stage, counts] : funnel)
    top = std::max({top, counts.tries, counts.clears, counts.deaths});
  const int step = TickStep(top);
  // Rounds up to a whole step, 37 to 40 with step 10, so the last grid line is the top of the
  // plot. AddValueAxis finds the same step again from the rounded value.
  top = (top + step - 1) / step * step;
  const int plotHeight = kHeight - kTop - kBottom;
  const int baseline = kTop + plotHeight;
  AddValueAxis(chart, top, plotHeight);

  const int plotLeft = kLeft + (chart.width - kLeft - kRight - slot * stages) / 2;
  const int bar = std::max(1, (slot - 4) / 3);
  // Rounded up to keep labels at least kMinLabelGap apart: slot 11 labels every 2nd stage, slot 4
  // every 6th.
  const int labelEvery = (kMinLabelGap + slot - 1) / slot;
  auto height = [&](int value) {
    return static_cast<int>(std::lround(double(value) * plotHeight / top));
  };
  int index = 0;
  for (const auto& [stage, counts] : funnel) {
    const int x = plotLeft + index * slot + (slot - 3 * bar) / 2;
    const std::pair<int, ChartColour> series[] = {{counts.tries, colours::kTries},
                                                  {counts.clears, colours::kClears},
                                                  {counts.deaths, colours::kDeaths}};
    for (int i = 0; i < 3; ++i) {
      const int h = height(series[i].first);
      chart.rects.push_back({x + i * bar, baseline - h, bar, h, series[i].second});
    }
    if (index % labelEvery == 0)
      chart.texts.push_back({std::to_string(stage), plotLeft + index * slot + slot / 2,
                             baseline + 6, 12, Anchor::Middle});
    ++index;
  }
  if (funnel.empty())
    chart.texts.push_back(
        {"no stages played", chart.width / 2, kTop + plotHeight / 2 - 8, 14, Anchor::Middle});
  chart.texts.push_back({"stage", kLeft + (chart.width - kLeft - kRight) / 2, baseline + 30, 12,
                         Anchor::Middle, true});
  return chart;
}
