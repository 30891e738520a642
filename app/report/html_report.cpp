/*
 * Builds the report page as one string and writes it to a file. The heading comes first, then the
 * problems, the chart if there is one, and the sections in their given order, each with its table
 * and optional note. Plain texts pass through XmlText, while the markup from Table and
 * FunnelChartSvg is inserted as it is.
 */
#include "app/report/html_report.h"

#include <cerrno>
#include <cstring>
#include <fstream>

#include "app/report/funnel_svg.h"
#include "app/report/xml_text.h"

namespace {

// Goes into the style element unescaped, so it must hold no less-than sign or ampersand.
constexpr const char* kStyle =
    "body{font-family:'DejaVu Sans',Verdana,sans-serif;color:#282830;margin:24px;}"
    "h1{font-size:22px;}h2{font-size:17px;margin-top:28px;}"
    "table{border-collapse:collapse;font-size:13px;}"
    "th,td{padding:3px 12px;border-bottom:1px solid #e2e2ea;}"
    "th{text-align:left;background:#f2f2f6;}td.n,th.n{text-align:right;}"
    ".chart{overflow-x:auto;}.problem{color:#b03020;}.note{color:#60606e;font-size:13px;}";

std::string Table(const TextTable& table) {
  if (table.Rows().empty()) return "<p class=\"note\">(none)</p>\n";
  std::string html = "<table>\n<tr>";
  for (const TextTable::Column& column : table.Columns()) {
    html += column.align == TextTable::Align::Right ? "<th class=\"n\">" : "<th>";
    html += XmlText(column.title) + "</th>";
  }
  html += "</tr>\n";
  for (const auto& row : table.Rows()) {
    html += "<tr>";
    for (std::size_t i = 0; i < row.size(); ++i) {
      // AddRow gives each row as many cells as there are columns, so i is a valid index here too.
      html += table.Columns()[i].align == TextTable::Align::Right ? "<td class=\"n\">" : "<td>";
      html += XmlText(row[i]) + "</td>";
    }
    html += "</tr>\n";
  }
  return html + "</table>\n";
}

}  // namespace

std::string HtmlPage(const HtmlReport& report) {
  // The page is XHTML, so markup added here must be well-formed XML, with every element closed.
  std::string html =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
      "<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n"
      "<meta charset=\"UTF-8\"/>\n<title>" +
      XmlText(report.heading) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" +
      XmlText(report.heading) + "</h1>\n";
  for (const std::string& problem : report.problems)
    html += "<p class=\"problem\">" + XmlText(problem) + "</p>\n";
  if (report.chart) html += "<div class=\"chart\">\n" + FunnelChartSvg(*report.chart) + "</div>\n";
  for (const HtmlSection& section : report.sections) {
    html += "<h2>" + XmlText(section.title) + "</h2>\n" + Table(section.table);
    if (!section.note.empty()) html += "<p class=\"note\">" + XmlText(section.note) + "</p>\n";
  }
  return html + "</body>\n</html>\n";
}

bool WriteHtmlReport(const HtmlReport& report, const std::filesystem::path& path,
                     std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (out) out << HtmlPage(report);
  // Closing flushes the buffer, so a write error such as a full disk may show only now; the test
  // has to come after it. A failed open is caught there as well.
  out.close();
  if (!out) {
    error = errno != 0 ? std::strerror(errno) : "write failed";
    return false;
  }
  return true;
}
