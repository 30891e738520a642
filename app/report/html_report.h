#pragma once
// The report as one self-contained XHTML page (no scripts, no external
// files): the stage funnel chart as inline SVG and the report's tables.
// Every text from the stores is escaped.

#include <filesystem>
#include <string>
#include <vector>

#include "app/report/funnel_chart_layout.h"
#include "app/report/text_table.h"

struct HtmlSection {
  std::string title;
  TextTable table;
  std::string note;  ///< a line under the table, or empty
};

struct HtmlReport {
  std::string heading;
  /// Drawn before the sections when the funnel was read.
  const FunnelChartLayout* chart = nullptr;
  std::vector<HtmlSection> sections;
  std::vector<std::string> problems;  ///< stores that could not be read
};

std::string HtmlPage(const HtmlReport& report);

/// Writes the page to path. False, with the reason in error, when it could not be written.
bool WriteHtmlReport(const HtmlReport& report, const std::filesystem::path& path,
                     std::string& error);
