/*
 * Keeps a list of short-lived particles and one fading view shake, both driven by the times the
 * caller passes in. Burst, Splash, Sparkle and Embers fill in particles and hand them to Add;
 * Update moves them and drops the expired. Draw shows them at their age as of the last Update, so
 * Update comes first in a frame. The variation comes from one seed, so an extra call of Random
 * changes the particles after it.
 */
#include "app/window/feel_effects.h"

#include <algorithm>
#include <cmath>

#include "app/window/stage_palette.h"
#include "engine/render_sdl/sdl_canvas.h"
#include "engine/render_sdl/world_view.h"

namespace {

// Bits beyond this are dropped (a long run never grows without end).
constexpr std::size_t kMaxBits = 400;
constexpr Color kConfetti[] = {Hex(0xFF5FA8), Hex(0x4FB3FF), Hex(0xFFD23F), Hex(0x3FCF6A),
                               Hex(0xFF8A3D)};

}  // namespace

float FeelEffects::Random() {
  // xorshift32: small, fast and the same on every machine.
  seed_ ^= seed_ << 13;
  seed_ ^= seed_ >> 17;
  seed_ ^= seed_ << 5;
  // The low 24 bits over 2^24 give a value from 0 up to but not including 1, exact in a float:
  // 0x800000 gives 0.5. A seed of zero would stay zero for good.
  return static_cast<float>(seed_ & 0xffffff) / static_cast<float>(0x1000000);
}

void FeelEffects::Add(const Bit& bit) {
  if (bits_.size() < kMaxBits) bits_.push_back(bit);
}

void FeelEffects::Update(double now) {
  // At most a tenth of a second is stepped, so the bits do not leap after a stall; their lifetimes
  // still run on the full time.
  float dt = static_cast<float>(std::clamp(now - last_, 0.0, 0.1));
  last_ = now;
  for (Bit& b : bits_) {
    b.velocity.y -= b.gravity * dt;
    b.position = b.position + b.velocity * dt;
  }
  std::erase_if(bits_, [now](const Bit& b) { return now - b.born >= b.life; });
}

Vec2 FeelEffects::ShakeOffset(double now) const {
  double t = now - shakeStart_;
  if (shakeStart_ < 0 || t < 0 || t >= kShakeSeconds) return {};
  float fade = 1 - static_cast<float>(t) / kShakeSeconds;
  float a = static_cast<float>(t) * 90.0f;
  // Halfway, at 0.075 s, the fade is 0.5 and each axis swings within 2 pixels.
  return Vec2{std::sin(a), std::cos(a * 1.3f)} * (kShakePixels * fade);
}

void FeelEffects::Burst(Vec2 world, double now) {
  for (int i = 0; i < 28; ++i) {
    float angle = Random() * 6.2831853f, speed = 4 + Random() * 7;
    Bit b;
    b.position = world;
    // The vertical factor runs from 0.1 to 1.7, so each bit starts upwards.
    b.velocity = Vec2{std::cos(angle), std::sin(angle) * 0.8f + 0.9f} * speed;
    b.born = now;
    b.life = 0.8f + Random() * 0.5f;
    b.size = 0.18f + Random() * 0.12f;
    b.gravity = 14;
    b.color = kConfetti[i % 5];
    b.square = i % 2 == 0;
    Add(b);
  }
}

void FeelEffects::Splash(Vec2 world, bool lava, double now) {
  Color drop = lava ? Hex(0xFFB040) : Hex(0xBFE8FF);
  for (int i = 0; i < 22; ++i) {
    float spread = (Random() - 0.5f) * 7, up = 7 + Random() * 8;
    Bit b;
    b.position = world + Vec2{spread * 0.1f, 0};
    b.velocity = {spread, up};
    b.born = now;
    b.life = 0.6f + Random() * 0.3f;
    b.size = 0.16f + Random() * 0.14f;
    b.gravity = 26;
    b.color = i % 3 == 0 ? Color{1, 1, 1, 1} : drop;
    Add(b);
  }
}

void FeelEffects::Sparkle(Vec2 world, double now) {
  for (int i = 0; i < 8; ++i) {
    Bit b;
    b.position = world + Vec2{(Random() - 0.5f) * 0.8f, (Random() - 0.5f) * 0.6f};
    b.velocity = {(Random() - 0.5f) * 1.5f, 2.5f + Random() * 2};
    b.born = now;
    b.life = 0.7f;
    b.size = 0.14f + Random() * 0.08f;
    b.color = i % 2 == 0 ? Hex(0xFFF3A0) : Color{1, 1, 1, 1};
    b.square = true;
    Add(b);
  }
}

void FeelEffects::Embers(const WorldView& view, double now) {
  // At most one ember every 0.12 s whatever the frame rate. With lives of up to 5 s that is about
  // 42 alive, well under kMaxBits.
  if (now - lastEmber_ < 0.12) return;
  lastEmber_ = now;
  float ppu = view.PixelsPerUnit();
  Vec2 low = view.ToWorld({0, 0});
  float width = static_cast<float>(view.width) / ppu;
  Bit b;
  b.position = low + Vec2{Random() * width, 0};
  b.velocity = {(Random() - 0.5f) * 1.2f, 2 + Random() * 2.5f};
  b.born = now;
  b.life = 3 + Random() * 2;
  b.size = 0.08f + Random() * 0.08f;
  b.gravity = -0.4f;
  b.color = Random() < 0.5f ? Hex(0xFF8A2A) : Hex(0xFFC04A);
  Add(b);
}

void FeelEffects::Draw(SdlCanvas& canvas, const WorldView& view) const {
  float ppu = view.PixelsPerUnit();
  for (const Bit& b : bits_) {
    float age = static_cast<float>(last_ - b.born) / b.life;
    Color c = b.color;
    // Full colour for the first fifth of the life, half at 0.7 of it, and still 0.2 when Update
    // removes the bit.
    c.a *= std::clamp(1.2f - age, 0.0f, 1.0f);  // ease out
    float r = std::max(1.5f, b.size * ppu * (1 - 0.4f * age));
    Vec2 at = view.ToScreen(b.position);
    if (b.square) {
      // Turns six radians a second; the birth time sets the phase, so bits of one burst turn
      // together.
      float k = static_cast<float>(b.born * 7.0 + last_ * 6.0);
      Vec2 ax{std::cos(k) * r, std::sin(k) * r}, ay{-ax.y * 0.6f, ax.x * 0.6f};
      canvas.AppendConvex({at + ax + ay, at - ax + ay, at - ax - ay, at + ax - ay}, c);
    } else {
      canvas.AppendCircle(at, r, c);
    }
  }
  canvas.Flush();
}
