#pragma once
// Textures of plain white discs that a canvas copies tinted instead of
// blending their triangles: SDL's software renderer blends each translucent
// triangle through a scratch surface of its bounds, which for a small disc
// (an aiming dot, a spark) costs several times one tinted copy. The least recently used stamps go
// once there are too many. Belongs to one SDL renderer; main thread only.

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <unordered_map>

class SdlCanvas;

class StampCache {
 public:
  explicit StampCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~StampCache();
  StampCache(const StampCache&) = delete;
  StampCache& operator=(const StampCache&) = delete;

  /// A white disc of radius pixels (to a quarter pixel) centred in a square
  /// texture of side pixels; null when it cannot be made.
  SDL_Texture* Disc(float radius, int& side);

  int size() const { return static_cast<int>(stamps_.size()); }

 private:
  SDL_Texture* Get(std::uint64_t key, int width, int height,
                   const std::function<void(SdlCanvas&)>& paint);

  struct Stamp {
    SDL_Texture* texture = nullptr;
    std::uint64_t lastUse = 0;
  };
  static constexpr std::size_t kMaxStamps = 96;
  SDL_Renderer* renderer_;
  std::unordered_map<std::uint64_t, Stamp> stamps_;
  std::uint64_t clock_ = 0;
};
