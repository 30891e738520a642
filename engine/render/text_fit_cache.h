#pragma once
// The last fits of texts into boxes, so that a caption drawn every frame is
// laid out (and measured) once, not once a frame. A fit is kept while it is
// asked for and dropped once it has gone unasked for a while. One cache
// belongs to one width measure (one font); any thread, but one at a time.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>

#include "engine/render/text_fit.h"

class TextFitCache {
 public:
  /// FitText's answer for these arguments: the kept one when the same text
  /// was fitted into the same box at the same sizes before.
  const FittedText& Fit(const std::string& text, Vec2 box, float lineHeight, float lineSpacing,
                        float minLineHeight, const LineWidth& widthOf);
  /// Drops the fits not asked for in the last frames; call once per frame.
  void EndFrame();
  int size() const { return static_cast<int>(fits_.size()); }

 private:
  // The sizes by their bits: a NaN box still orders (and finds itself).
  using Key = std::pair<std::string, std::array<std::uint32_t, 5>>;
  struct Entry {
    FittedText fitted;
    std::int64_t lastUsed = 0;
  };
  std::map<Key, Entry> fits_;
  std::int64_t frame_ = 0;
};
