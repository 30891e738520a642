#pragma once
// The stage funnel as a bar chart in a PNG file: a pair of bars per stage
// number, tries and clears, drawn on a software surface (no window needed).

#include <filesystem>
#include <map>
#include <string>

#include "app/report/event_summary.h"

/// Writes the chart to path. False, with the reason in error, when it could not be written.
bool WriteFunnelChart(const std::map<int, StageCounts>& funnel, const std::filesystem::path& path,
                      std::string& error);
