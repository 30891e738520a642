#pragma once
// The stage funnel chart (see funnel_chart_layout.h) in a PNG file, drawn on
// a software surface (no window needed).

#include <filesystem>
#include <map>
#include <string>

#include "app/report/event_summary.h"

/// Writes the chart to path. False, with the reason in error, when it could not be written.
bool WriteFunnelChart(const std::map<int, StageCounts>& funnel, const std::filesystem::path& path,
                      std::string& error);
