#pragma once
// The stage funnel chart (see funnel_chart_layout.h) as an inline SVG element.

#include <string>

#include "app/report/funnel_chart_layout.h"

std::string FunnelChartSvg(const FunnelChartLayout& chart);
