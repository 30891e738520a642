#pragma once
// Pictures drawn once and copied every frame: a caller paints a sprite with
// the canvas calls into a texture the first time its key is asked for, and
// gets the same texture back while it keeps asking. SDL's software renderer
// blends geometry slowly (each blended triangle goes through a scratch
// surface), so what does not change from frame to frame (a platform, a
// board, the power meter) is far cheaper as one texture copy. Textures
// unused for a while are freed. Belongs to one SDL renderer; main thread only.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <unordered_map>

#include "engine/core/math.h"

class SdlCanvas;

class SpriteCache {
 public:
  explicit SpriteCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~SpriteCache();
  SpriteCache(const SpriteCache&) = delete;
  SpriteCache& operator=(const SpriteCache&) = delete;

  /// The sprite for key, width x height pixels, painted by paint (with y up
  /// from its bottom-left, on a transparent background) the first time.
  /// Null when a texture cannot be made.
  SDL_Texture* Get(std::uint64_t key, int width, int height,
                   const std::function<void(SdlCanvas&)>& paint);
  /// Copies the sprite with its centre at a screen point (unscaled).
  void Draw(SdlCanvas& canvas, std::uint64_t key, Vec2 centre, int width, int height,
            const std::function<void(SdlCanvas&)>& paint, float alpha = 1);

  /// Frees the sprites not asked for in the last frames; call once per frame.
  void EndFrame();
  int size() const { return static_cast<int>(sprites_.size()); }

  /// Mixes a value into a key (for keys made of several parts).
  static std::uint64_t Mix(std::uint64_t key, std::uint64_t value);
  static std::uint64_t Mix(std::uint64_t key, float value);

 private:
  struct Sprite {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    std::int64_t lastUsed = 0;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<std::uint64_t, Sprite> sprites_;
  std::int64_t frame_ = 0;
};

/// Paints w x h pixels with the canvas calls into a new texture of target
/// (transparent where nothing was painted), its opacity scaled by alpha;
/// null on failure.
SDL_Texture* PaintToTexture(SDL_Renderer* target, int w, int h,
                            const std::function<void(SdlCanvas&)>& paint, float alpha = 1);
