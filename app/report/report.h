#pragma once
// `fishfling report`: reads the analytics and attribution stores of a data
// directory and prints, as aligned tables, the events by name, the stage
// funnel, the ad impressions by format and network with their revenue, and
// the attribution milestones. A store that is missing or cannot be read gives
// one line on the error stream and its tables are left out.

#include "app/report/report_options.h"

/// Runs the report. Returns 0 when both stores were read (and the chart, when
/// asked for, was written), 1 otherwise.
int RunReport(const ReportOptions& options);
