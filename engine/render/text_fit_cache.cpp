#include "engine/render/text_fit_cache.h"

#include <cstring>

namespace {

// Frames a fit may go unasked for before it is dropped.
constexpr std::int64_t kFitKeepFrames = 90;

// A size's bits (memcpy, not std::bit_cast: the browser build's library has none).
std::uint32_t SizeBits(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

const FittedText& TextFitCache::Fit(const std::string& text, Vec2 box, float lineHeight,
                                    float lineSpacing, float minLineHeight,
                                    const LineWidth& widthOf) {
  Key key{text,
          {SizeBits(box.x), SizeBits(box.y), SizeBits(lineHeight), SizeBits(lineSpacing),
           SizeBits(minLineHeight)}};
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
