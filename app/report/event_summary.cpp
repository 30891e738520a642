/*
 * Turns a list of analytics events into totals for the report in a single pass. Each event is
 * counted under its name first; then "Try" and "Clear" go on to the stage funnel and
 * "ad_impression" to the impression totals, all in one EventSummary. Other names add nothing
 * beyond their name count.
 */
#include "app/report/event_summary.h"

#include <charconv>

namespace {

const AnalyticsParameter* Find(const AnalyticsEventRecord& event, const std::string& name) {
  if (!event.parameters) return nullptr;
  for (const AnalyticsParameter& p : *event.parameters)
    if (p.name == name) return &p;
  return nullptr;
}

void CountStage(const AnalyticsEventRecord& event, bool clear, EventSummary& summary) {
  int number = 0;
  // Only a single text parameter that ends in a number will do; anything else goes to
  // unnumberedStageEvents and creates no funnel row.
  bool numbered = event.parameters && event.parameters->size() == 1 &&
                  event.parameters->front().IsText() &&
                  StageNumberOf(event.parameters->front().Text(), number);
  if (!numbered) {
    ++summary.unnumberedStageEvents;
    return;
  }
  StageCounts& counts = summary.funnel[number];
  ++(clear ? counts.clears : counts.tries);
}

void CountImpression(const AnalyticsEventRecord& event, EventSummary& summary) {
  const AnalyticsParameter* format = Find(event, "ad_format");
  const AnalyticsParameter* source = Find(event, "ad_source");
  const AnalyticsParameter* value = Find(event, "value");
  // A missing format or source becomes an empty key part, so the impression is still counted.
  AdImpressionCounts& counts =
      summary.adImpressions[{format ? format->Text() : "", source ? source->Text() : ""}];
  ++counts.impressions;
  if (value && !value->IsText()) counts.revenue += value->Number();
}

}  // namespace

bool StageNumberOf(const std::string& value, int& number) {
  std::size_t space = value.rfind(' ');
  if (space == std::string::npos) return false;
  const char* first = value.data() + space + 1;
  const char* last = value.data() + value.size();
  // The whole tail must parse: "Stage 7b" stops at the b and fails, though number already holds 7.
  auto [end, error] = std::from_chars(first, last, number);
  return error == std::errc() && end == last && first != last;
}

EventSummary Summarise(const std::vector<AnalyticsEventRecord>& events) {
  EventSummary summary;
  for (const AnalyticsEventRecord& event : events) {
    ++summary.byName[event.name];
    if (event.name == "Try" || event.name == "Clear") {
      CountStage(event, event.name == "Clear", summary);
    } else if (event.name == "ad_impression") {
      CountImpression(event, summary);
    }
  }
  return summary;
}
