/*
 * Runs a burst in steps: enabling the object calls Play, which only arms it, the next Update emits
 * the particles, and each Update then ages and moves them. Stop clears them on disable or once the
 * duration has passed.
 */
#include "engine/render/particle_effect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/fields/field_binder.h"

void ParticleEffect::OnEnable() {
  Play();
}

void ParticleEffect::OnDisable() {
  Stop();
}

float ParticleEffect::Random() {
  // xorshift32: cheap, and the same sequence on every platform.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleEffect::Play() {
  ++plays_;
  playing_ = true;
  emitPending_ = true;
  time_ = 0;
  particles_.clear();
}

void ParticleEffect::Emit() {
  emitPending_ = false;
  rng_ =
      static_cast<std::uint32_t>(seed) * 2654435761u + static_cast<std::uint32_t>(plays_) * 40503u;
  // Xorshift never leaves zero, so a zero state would make each draw 0.
  if (rng_ == 0) rng_ = 1;
  const Vec3 origin = transform().position();
  // Angles count from the x axis, so 90 points an unrotated object's burst upward; a spread of 60
  // then covers 60 to 120 degrees.
  const float up = (transform().rotationZ() + 90.0f) * kDegToRad;
  const float cone = std::clamp(spread, 0.0f, 360.0f) * kDegToRad;
  particles_.resize(static_cast<std::size_t>(std::max(count, 0)));
  for (Particle& p : particles_) {
    float angle = up + (Random() - 0.5f) * cone;
    float s = speed * (0.5f + 0.5f * Random());
    p.position = origin;
    p.velocity = Vec3{std::cos(angle), std::sin(angle), 0} * s;
    p.age = 0;
    p.lifetime = std::max(duration, 0.0f) * (0.5f + 0.5f * Random());
    p.size = size;
  }
}

void ParticleEffect::Stop() {
  playing_ = false;
  emitPending_ = false;
  particles_.clear();
}

void ParticleEffect::Update() {
  if (!playing_) return;
  if (emitPending_) Emit();
  const float dt = Time::DeltaTime();
  time_ += dt;
  for (Particle& p : particles_) {
    if (!p.alive()) continue;
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
  }
  // The tolerance absorbs rounding in the summed frame times, which could otherwise cost the burst
  // one more frame.
  if (time_ + 1e-6f < duration) return;
  Stop();
  if (deactivateWhenFinished) gameObject().SetActive(false);
}

void ParticleEffect::Fields(FieldBinder& f) {
  f.Field("kind", &ParticleEffect::kind);
  f.Field("duration", &ParticleEffect::duration);
  f.Field("count", &ParticleEffect::count);
  f.Field("color", &ParticleEffect::color);
  f.Field("speed", &ParticleEffect::speed);
  f.Field("size", &ParticleEffect::size);
  f.Field("gravity", &ParticleEffect::gravity);
  f.Field("spread", &ParticleEffect::spread);
  f.Field("seed", &ParticleEffect::seed);
  f.Field("deactivateWhenFinished", &ParticleEffect::deactivateWhenFinished);
}
