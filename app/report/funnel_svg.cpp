/*
 * Writes the finished chart layout as one SVG element in a string. Rectangles come before texts,
 * in layout order, because later SVG elements cover earlier ones. Coordinates are taken over
 * unchanged except for the text baseline.
 */
#include "app/report/funnel_svg.h"

#include <fmt/format.h>

#include "app/report/xml_text.h"

namespace {

std::string Hex(ChartColour c) {
  return fmt::format("#{:02x}{:02x}{:02x}", c.r, c.g, c.b);
}

const char* AnchorName(ChartText::Anchor anchor) {
  switch (anchor) {
    case ChartText::Anchor::Middle:
      return "middle";
    case ChartText::Anchor::End:
      return "end";
    case ChartText::Anchor::Start:
      break;
  }
  return "start";
}

}  // namespace

std::string FunnelChartSvg(const FunnelChartLayout& chart) {
  std::string svg = fmt::format(
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0}\" height=\"{1}\" "
      "viewBox=\"0 0 {0} {1}\" role=\"img\" aria-label=\"Stage funnel\" "
      "font-family=\"DejaVu Sans, Verdana, sans-serif\">\n",
      chart.width, chart.height);
  for (const ChartRect& r : chart.rects) {
    // A count of 0 gives a bar of height 0, which would show nothing, so it is left out.
    if (r.w <= 0 || r.h <= 0) continue;
    svg += fmt::format("<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"{}\" fill=\"{}\"/>\n", r.x,
                       r.y, r.w, r.h, Hex(r.colour));
  }
  // A 12 pixel text with its top at 42 gets its baseline at 42 + 9 = 51.
  for (const ChartText& t : chart.texts) {
    // The layout gives the top of the text; SVG places its baseline.
    svg += fmt::format(
        "<text x=\"{}\" y=\"{}\" font-size=\"{}\" text-anchor=\"{}\"{} fill=\"{}\">{}</text>\n",
        t.x, t.y + t.size * 4 / 5, t.size, AnchorName(t.anchor),
        t.bold ? " font-weight=\"bold\"" : "", Hex(funnel_colours::kInk), XmlText(t.text));
  }
  svg += "</svg>\n";
  return svg;
}
