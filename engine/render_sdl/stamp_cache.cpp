/*
 * Hands out white disc textures by size, painting each on its first request and dropping the
 * longest unused one when a new one would exceed the limit.
 */
#include "engine/render_sdl/stamp_cache.h"

#include <algorithm>
#include <cmath>

#include "engine/render_sdl/sdl_canvas.h"
#include "engine/render_sdl/sprite_cache.h"

StampCache::~StampCache() {
  for (auto& [key, stamp] : stamps_)
    if (stamp.texture) SDL_DestroyTexture(stamp.texture);
}

SDL_Texture* StampCache::Get(std::uint64_t key, int width, int height,
                             const std::function<void(SdlCanvas&)>& paint) {
  auto it = stamps_.find(key);
  if (it == stamps_.end()) {
    if (stamps_.size() >= kMaxStamps) {
      auto oldest = std::min_element(
          stamps_.begin(), stamps_.end(),
          [](const auto& a, const auto& b) { return a.second.lastUse < b.second.lastUse; });
      if (oldest->second.texture) SDL_DestroyTexture(oldest->second.texture);
      stamps_.erase(oldest);
    }
    it = stamps_.emplace(key, Stamp{PaintToTexture(renderer_, width, height, paint)}).first;
  }
  // Counts requests, not frames, so no two stamps tie for oldest.
  it->second.lastUse = ++clock_;
  return it->second.texture;
}

// Radii snap to quarter pixels so that near sizes share a stamp: 2.6 gives 10 quarters, a radius
// of 2.5 and a side of 7, which leaves a pixel of margin all round.
SDL_Texture* StampCache::Disc(float radius, int& side) {
  const int quarters = static_cast<int>(std::lround(radius * 4));
  const float r = static_cast<float>(quarters) / 4;
  side = static_cast<int>(std::ceil(r * 2)) + 2;
  const std::uint64_t key = (1ull << 62) | static_cast<std::uint64_t>(quarters);
  const float middle = static_cast<float>(side) * 0.5f;
  return Get(key, side, side, [&](SdlCanvas& c) {
    c.FillCircle({middle, middle}, r, Color{1, 1, 1, 1});
  });
}
