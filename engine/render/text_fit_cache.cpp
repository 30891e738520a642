#include "engine/render/text_fit_cache.h"

#include <bit>

namespace {

// Frames a fit may go unasked for before it is dropped.
constexpr std::int64_t kFitKeepFrames = 90;

}  // namespace

const FittedText& TextFitCache::Fit(const std::string& text, Vec2 box, float lineHeight,
                                    float lineSpacing, float minLineHeight,
                                    const LineWidth& widthOf) {
  Key key{text,
          {std::bit_cast<std::uint32_t>(box.x), std::bit_cast<std::uint32_t>(box.y),
           std::bit_cast<std::uint32_t>(lineHeight), std::bit_cast<std::uint32_t>(lineSpacing),
           std::bit_cast<std::uint32_t>(minLineHeight)}};
  auto it = fits_.find(key);
  if (it == fits_.end())
    it = fits_
             .emplace(std::move(key),
                      Entry{FitText(text, box, lineHeight, lineSpacing, minLineHeight, widthOf)})
             .first;
  it->second.lastUsed = frame_;
  return it->second.fitted;
}

void TextFitCache::EndFrame() {
  ++frame_;
  std::erase_if(fits_, [&](const auto& f) { return frame_ - f.second.lastUsed > kFitKeepFrames; });
}
