/*
 * Prints rows of text as columns lined up with spaces. Print first finds the widest cell of each
 * column, title included, then writes the titles and the rows to those widths, two spaces apart.
 */
#include "app/report/text_table.h"

#include <algorithm>

namespace {

/// Width on screen: counts UTF-8 code points, not bytes.
std::size_t DisplayWidth(const std::string& text) {
  // UTF-8 continuation bytes start with the bits 10 and are skipped, so a two-byte letter counts
  // as 1.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

void TextTable::AddRow(std::vector<std::string> cells) {
  // Short rows get empty cells and surplus cells are dropped; Print relies on this when it indexes
  // widths by cell.
  cells.resize(columns_.size());
  rows_.push_back(std::move(cells));
}

void TextTable::Print(std::ostream& out, int indent) const {
  std::vector<std::size_t> widths;
  for (const Column& column : columns_) widths.push_back(DisplayWidth(column.title));
  for (const auto& row : rows_)
    for (std::size_t i = 0; i < row.size(); ++i)
      widths[i] = std::max(widths[i], DisplayWidth(row[i]));

  auto line = [&](const std::vector<std::string>& cells) {
    std::string text(static_cast<std::size_t>(indent), ' ');
    for (std::size_t i = 0; i < cells.size(); ++i) {
      std::string pad(widths[i] - DisplayWidth(cells[i]), ' ');
      bool last = i + 1 == cells.size();
      if (columns_[i].align == Align::Right) {
        text += pad + cells[i];
      } else {
        // Padding a last left-aligned cell would only add trailing blanks.
        text += cells[i] + (last ? "" : pad);
      }
      if (!last) text += "  ";
    }
    out << text << '\n';
  };
  std::vector<std::string> titles;
  for (const Column& column : columns_) titles.push_back(column.title);
  line(titles);
  for (const auto& row : rows_) line(row);
}
