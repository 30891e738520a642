#pragma once
// A table printed as aligned columns of text: text columns left-aligned,
// number columns right-aligned, two spaces between columns.

#include <ostream>
#include <string>
#include <vector>

class TextTable {
 public:
  enum class Align { Left, Right };
  struct Column {
    std::string title;
    Align align = Align::Left;
  };

  explicit TextTable(std::vector<Column> columns) : columns_(std::move(columns)) {}
  /// Adds a row; missing cells are empty, extra cells are dropped.
  void AddRow(std::vector<std::string> cells);
  bool Empty() const { return rows_.empty(); }
  /// Prints the title line and the rows, each line starting with indent spaces.
  void Print(std::ostream& out, int indent = 2) const;
  const std::vector<Column>& Columns() const { return columns_; }
  const std::vector<std::vector<std::string>>& Rows() const { return rows_; }

 private:
  std::vector<Column> columns_;
  std::vector<std::vector<std::string>> rows_;
};
