#pragma once
// The little motions that make a fling feel good: a short camera shake and a
// burst of confetti on a clear, a splash where the fish fell in, stars
// rising from a sweet, embers in the furnace. Particles live in world units
// and are advanced by the engine's real time, so a test clock drives them
// exactly. Seeded, so the same run draws the same bits. Main thread only.

#include <cstdint>
#include <vector>

#include "engine/core/math.h"

class SdlCanvas;
struct WorldView;

class FeelEffects {
 public:
  /// The shake lasts this long (seconds) and moves the view at most this far (pixels).
  static constexpr float kShakeSeconds = 0.15f;
  static constexpr float kShakePixels = 4;

  /// Advances the particles to real time now (seconds).
  void Update(double now);
  void Shake(double now) { shakeStart_ = now; }
  /// The view's offset now, in pixels (zero once the shake is over).
  Vec2 ShakeOffset(double now) const;

  void Burst(Vec2 world, double now);
  void Splash(Vec2 world, bool lava, double now);
  void Sparkle(Vec2 world, double now);
  /// Embers rising from below the view (called every frame in the furnace).
  void Embers(const WorldView& view, double now);

  void Draw(SdlCanvas& canvas, const WorldView& view) const;
  int liveCount() const { return static_cast<int>(bits_.size()); }

 private:
  struct Bit {
    Vec2 position, velocity;
    double born = 0;
    float life = 1, size = 0.1f, gravity = 0;
    Color color;
    bool square = false;
  };
  float Random();
  void Add(const Bit& bit);

  std::vector<Bit> bits_;
  double shakeStart_ = -1;
  double last_ = 0;
  double lastEmber_ = 0;
  std::uint32_t seed_ = 12345;
};
