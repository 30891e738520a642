/*
 * Paints pictures into textures and hands the same textures back on later frames. A lookup that
 * misses, or finds another size, paints off screen and uploads the result. Each lookup stamps its
 * entry with the frame counter, and the once-a-frame sweep frees entries whose stamp is too old.
 * The cache owns the textures, so a returned pointer holds only until a size change or a sweep.
 */
#include "engine/render_sdl/sprite_cache.h"

#include <cmath>
#include <cstring>

#include "engine/render_sdl/sdl_canvas.h"

namespace {

// Frames a sprite may go unused before its texture is freed.
constexpr std::int64_t kSpriteKeepFrames = 120;

}  // namespace

// Paints on a memory surface with its own software renderer, so target serves only for the final
// upload.
SDL_Texture* PaintToTexture(SDL_Renderer* target, int w, int h,
                            const std::function<void(SdlCanvas&)>& paint, float alpha) {
  if (w < 1 || h < 1) return nullptr;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return nullptr;
  SDL_Texture* texture = nullptr;
  if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface)) {
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    SdlCanvas canvas(r, w, h);
    paint(canvas);
    // Carries out drawing SDL may still have queued, so the surface is complete before its
    // renderer goes and its pixels are read.
    SDL_RenderPresent(r);
    SDL_DestroyRenderer(r);
    if (alpha < 1) {
      // ARGB8888 keeps alpha in the top byte of each 32-bit pixel.
      for (int y = 0; y < h; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < w; ++x) {
          // Only alpha is scaled, since blending multiplies the colour by it when the texture is
          // copied. The cast truncates: 255 at alpha 0.5 becomes 127.
          Uint32 a = static_cast<Uint32>(static_cast<float>(row[x] >> 24) * alpha);
          row[x] = (row[x] & 0x00ffffffu) | (a << 24);
        }
      }
    }
    texture = SDL_CreateTextureFromSurface(target, surface);
    if (texture) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  }
  SDL_FreeSurface(surface);
  return texture;
}

SpriteCache::~SpriteCache() {
  for (auto& [key, s] : sprites_)
    if (s.texture) SDL_DestroyTexture(s.texture);
}

std::uint64_t SpriteCache::Mix(std::uint64_t key, std::uint64_t value) {
  // splitmix64's finaliser over the running key.
  std::uint64_t z = key ^ (value + 0x9e3779b97f4a7c15ULL + (key << 6) + (key >> 2));
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

std::uint64_t SpriteCache::Mix(std::uint64_t key, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return Mix(key, static_cast<std::uint64_t>(bits));
}

// A failed paint is stored as a null texture too, so it is not tried again while the key keeps
// being asked for at that size.
SDL_Texture* SpriteCache::Get(std::uint64_t key, int width, int height,
                              const std::function<void(SdlCanvas&)>& paint) {
  auto it = sprites_.find(key);
  if (it == sprites_.end() || it->second.width != width || it->second.height != height) {
    if (it != sprites_.end() && it->second.texture) SDL_DestroyTexture(it->second.texture);
    Sprite s{PaintToTexture(renderer_, width, height, paint), width, height, frame_};
    it = sprites_.insert_or_assign(key, s).first;
  }
  it->second.lastUsed = frame_;
  return it->second.texture;
}

// Rounds the lower-left corner rather than the centre, because an odd size has its centre on a
// half pixel: width 5 at x 10.2 puts the corner at 7.7, rounded to 8, and the centre at 10.5.
void SpriteCache::Draw(SdlCanvas& canvas, std::uint64_t key, Vec2 centre, int width, int height,
                       const std::function<void(SdlCanvas&)>& paint, float alpha) {
  SDL_Texture* t = Get(key, width, height, paint);
  if (!t) return;
  // Whole pixels: an unscaled copy on the pixel grid is a plain blit.
  Vec2 at{
      std::round(centre.x - static_cast<float>(width) * 0.5f) + static_cast<float>(width) * 0.5f,
      std::round(centre.y - static_cast<float>(height) * 0.5f) + static_cast<float>(height) * 0.5f};
  canvas.DrawTexture(t, at, {static_cast<float>(width), static_cast<float>(height)}, 0,
                     Color{1, 1, 1, alpha});
}

void SpriteCache::EndFrame() {
  ++frame_;
  for (auto it = sprites_.begin(); it != sprites_.end();) {
    // A sprite last used in frame 10 survives at frame 130 and goes at 131.
    if (frame_ - it->second.lastUsed > kSpriteKeepFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = sprites_.erase(it);
    } else {
      ++it;
    }
  }
}
