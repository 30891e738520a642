/*
 * Reads the stores of a data directory, turns them into titled tables and prints them, and on
 * request also writes a PNG chart and an HTML page. The printed text and the page are made from
 * the same HtmlSection list, so both show the same rows. A store that fails adds a line to the
 * page's problems and sets the status to 1, but the other stores are still read. The files are
 * written last, after the tables and problems have been printed.
 */
#include "app/report/report.h"

#include <ctime>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "app/report/attribution_summary.h"
#include "app/report/event_summary.h"
#include "app/report/funnel_chart_layout.h"
#include "app/report/html_report.h"
#include "app/report/stage_death_log.h"
#include "app/report/text_table.h"
#include "platform/analytics/analytics_event_store.h"

namespace fs = std::filesystem;

namespace {

using Align = TextTable::Align;

std::string Money(double dollars) {
  return fmt::format("{:.6f}", dollars);
}

std::string UtcTime(double secondsSinceEpoch) {
  // The cast drops fractions of a second; gmtime_r fills the local utc instead of a shared buffer.
  std::time_t t = static_cast<std::time_t>(secondsSinceEpoch);
  std::tm utc{};
  gmtime_r(&t, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &utc);
  return text;
}

void PrintSection(std::ostream& out, const HtmlSection& section) {
  out << section.title << '\n';
  if (section.table.Empty()) {
    out << "  (none)\n\n";
  } else {
    section.table.Print(out);
    out << '\n';
  }
  if (!section.note.empty()) out << "  " << section.note << "\n\n";
}

void AddEventSections(const EventSummary& summary, std::size_t total, const std::string& deathNote,
                      std::vector<HtmlSection>& sections) {
  TextTable byName({{"event"}, {"count", Align::Right}});
  for (const auto& [name, count] : summary.byName) byName.AddRow({name, std::to_string(count)});
  sections.push_back({fmt::format("Analytics events by name ({} in all)", total), byName, ""});

  TextTable funnel({{"stage", Align::Right},
                    {"tries", Align::Right},
                    {"clears", Align::Right},
                    {"deaths", Align::Right}});
  for (const auto& [stage, counts] : summary.funnel) {
    funnel.AddRow({std::to_string(stage), std::to_string(counts.tries),
                   std::to_string(counts.clears), std::to_string(counts.deaths)});
  }
  // Both remarks can apply at once; they then share one line, joined by "; ".
  std::string note = deathNote;
  if (summary.unnumberedStageEvents > 0) {
    if (!note.empty()) note += "; ";
    note += fmt::format("{} Try/Clear events without a stage number are not counted",
                        summary.unnumberedStageEvents);
  }
  sections.push_back({"Stage funnel", funnel, note});

  TextTable ads(
      {{"format"}, {"network"}, {"impressions", Align::Right}, {"revenue (USD)", Align::Right}});
  int impressions = 0;
  double revenue = 0;
  for (const auto& [key, counts] : summary.adImpressions) {
    ads.AddRow({key.first, key.second, std::to_string(counts.impressions), Money(counts.revenue)});
    impressions += counts.impressions;
    revenue += counts.revenue;
  }
  // The total row is added only under existing rows, so a table without impressions still prints
  // as (none).
  if (!ads.Empty()) ads.AddRow({"all", "", std::to_string(impressions), Money(revenue)});
  sections.push_back({"Ad impressions", ads, ""});
}

void AddAttributionSection(const AttributionSummary& summary, std::vector<HtmlSection>& sections) {
  TextTable milestones({{"milestone"}, {"count", Align::Right}, {"first sent (UTC)"}});
  for (const auto& [name, milestone] : summary.milestones) {
    milestones.AddRow({name, std::to_string(milestone.count), UtcTime(milestone.firstTime)});
  }
  sections.push_back({"Attribution milestones", milestones,
                      fmt::format("Attribution ad-revenue records: {}, {} USD",
                                  summary.revenueRecords, Money(summary.revenue))});
}

std::string StoreProblem(const char* what, const fs::path& path, const std::string& error) {
  // The reader's own error text is used only when the file exists; a missing file gets a plainer
  // line with its path.
  std::error_code ignored;
  if (!fs::exists(path, ignored))
    return fmt::format("report: no {} store at {}", what, path.string());
  return fmt::format("report: cannot read the {} store {}: {}", what, path.string(), error);
}

}  // namespace

int RunReport(const ReportOptions& options) {
  std::ostream& out = *options.out;
  std::ostream& err = *options.err;
  int status = 0;
  std::error_code ignored;
  // Only an existing path that is not a directory stops here with 2. A missing directory goes on,
  // and its stores are then reported as missing, which gives 1.
  if (fs::exists(options.dataDir, ignored) && !fs::is_directory(options.dataDir, ignored)) {
    err << "fishfling: --data-dir: " << options.dataDir.string() << " is not a directory\n";
    return 2;
  }
  HtmlReport page;
  page.heading = "fishfling report for " + options.dataDir.string();
  out << page.heading << "\n\n";

  const fs::path analyticsPath = options.dataDir / AnalyticsEventStore::FileName;
  AnalyticsEventStore::ReadResult analytics = AnalyticsEventStore::ReadAll(analyticsPath);
  const fs::path deathsPath = options.dataDir / StageDeathLog::FileName;
  std::string deathNote;
  StageDeathLog::ReadResult deaths;
  // The death log is optional: its absence is only a note under the funnel, while a log that
  // exists but cannot be read is a problem and sets the status to 1.
  if (fs::exists(deathsPath, ignored)) {
    deaths = StageDeathLog::Read(deathsPath);
    if (!deaths.ok) {
      page.problems.push_back(StoreProblem("stage death", deathsPath, deaths.error));
      status = 1;
    }
  } else {
    // Data from a run that kept no death log: the funnel still reads.
    deathNote = "no deaths were recorded here (no " + std::string(StageDeathLog::FileName) + ")";
  }
  EventSummary events;
  if (analytics.ok) {
    events = Summarise(analytics.events);
    // Must follow the assignment from Summarise, which replaces the whole summary. A stage with
    // deaths but no numbered Try or Clear event gets a new row here, with 0 tries and 0 clears.
    for (const auto& [stage, count] : deaths.deaths) events.funnel[stage].deaths = count;
    AddEventSections(events, analytics.events.size(), deathNote, page.sections);
  } else {
    page.problems.push_back(StoreProblem("analytics", analyticsPath, analytics.error));
    status = 1;
  }

  const fs::path attributionPath = options.dataDir / AttributionStoreFile();
  AttributionSummary attribution;
  std::string error;
  if (ReadAttributionSummary(attributionPath, attribution, error)) {
    AddAttributionSection(attribution, page.sections);
  } else {
    page.problems.push_back(StoreProblem("attribution", attributionPath, error));
    status = 1;
  }
  for (const HtmlSection& section : page.sections) PrintSection(out, section);
  for (const std::string& problem : page.problems) err << problem << '\n';

  if (!options.pngFile.empty()) {
    // An unread analytics store leaves the funnel empty, so no chart is drawn. Returning here, or
    // after a failed chart below, also means that no HTML page is written.
    if (!analytics.ok) {
      err << "report: no stage funnel to draw into " << options.pngFile.string() << '\n';
      return 1;
    }
    // error may still hold the attribution store's reason, so it is set anew. The next test then
    // stops before the empty std::function is called, which would throw.
    if (!options.writeChart) error = "no chart writer given";
    if (!options.writeChart || !options.writeChart(events.funnel, options.pngFile, error)) {
      err << "report: cannot write " << options.pngFile.string() << ": " << error << '\n';
      return 1;
    }
    out << "Stage funnel chart written to " << options.pngFile.string() << '\n';
  }
  if (!options.htmlFile.empty()) {
    const FunnelChartLayout chart = LayOutFunnelChart(events.funnel);
    // page keeps only a pointer, so chart must live until WriteHtmlReport returns. Without
    // analytics the pointer stays null and the page is written with its problems but no chart.
    if (analytics.ok) page.chart = &chart;
    if (!WriteHtmlReport(page, options.htmlFile, error)) {
      err << "report: cannot write " << options.htmlFile.string() << ": " << error << '\n';
      return 1;
    }
    out << "Report page written to " << options.htmlFile.string() << '\n';
  }
  // Still 1 if a store failed, even when the requested files were written.
  return status;
}
