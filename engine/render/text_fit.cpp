#include "engine/render/text_fit.h"

#include <algorithm>
#include <sstream>
#include <vector>

namespace {

std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

std::string Join(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
  return out;
}

// Each given line broken greedily at spaces so that its parts are at most
// width wide; a single word wider than that stays whole on its own line.
std::vector<std::string> Wrap(const std::string& text, float width, float lineHeight,
                              const LineWidth& widthOf) {
  std::vector<std::string> out;
  for (const std::string& line : Split(text, '\n')) {
    std::string current;
    for (const std::string& word : Split(line, ' ')) {
      if (word.empty()) continue;
      std::string longer = current.empty() ? word : current + " " + word;
      if (!current.empty() && widthOf(longer, lineHeight) > width) {
        out.push_back(current);
        current = word;
      } else {
        current = longer;
      }
    }
    out.push_back(current);
  }
  return out;
}

struct Layout {
  std::vector<std::string> lines;
  bool fits = false;
};

Layout Check(std::vector<std::string> lines, Vec2 box, float lineHeight, float lineSpacing,
             const LineWidth& widthOf) {
  float height = lineHeight * lineSpacing * static_cast<float>(lines.size() - 1) + lineHeight;
  bool fits = height <= box.y;
  for (const std::string& line : lines) fits = fits && widthOf(line, lineHeight) <= box.x;
  return {std::move(lines), fits};
}

}  // namespace

FittedText FitText(const std::string& text, Vec2 box, float lineHeight, float lineSpacing,
                   float minLineHeight, const LineWidth& widthOf) {
  if (text.empty() || lineHeight <= 0) return {text, lineHeight};
  minLineHeight = std::min(minLineHeight, lineHeight);
  // Each step is a tenth smaller, so a text is never made much smaller than it must.
  for (float size = lineHeight;; size = std::max(size * 0.9f, minLineHeight)) {
    Layout plain = Check(Split(text, '\n'), box, size, lineSpacing, widthOf);
    if (plain.fits) return {text, size};
    Layout wrapped = Check(Wrap(text, box.x, size, widthOf), box, size, lineSpacing, widthOf);
    if (wrapped.fits) return {Join(wrapped.lines), size};
    if (size <= minLineHeight) {
      // Nothing fits: wrapped lines that still fit the box's height spill
      // least, else the text stays on its own lines.
      float height = size * lineSpacing * static_cast<float>(wrapped.lines.size() - 1) + size;
      return {height <= box.y ? Join(wrapped.lines) : text, size};
    }
  }
}
