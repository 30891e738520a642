#pragma once
// What `fishfling report` is asked to do.

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <ostream>
#include <string>

#include "app/report/event_summary.h"

/// Draws the stage funnel into a PNG file (WriteFunnelChart of
/// app/report/funnel_chart.h, which the executable has from the window
/// module); false with the reason in error.
using FunnelChartWriter =
    std::function<bool(const std::map<int, StageCounts>& funnel, const std::filesystem::path& path,
                       std::string& error)>;

struct ReportOptions {
  /// The data directory whose service stores are read.
  std::filesystem::path dataDir;
  /// When not empty, the stage funnel is also drawn into this PNG file.
  std::filesystem::path pngFile;
  /// What draws pngFile.
  FunnelChartWriter writeChart;
  /// When not empty, the whole report is also written into this XHTML page.
  std::filesystem::path htmlFile;
  /// Where the tables go, and where the one-line problems go.
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
};
