/*
 * Plays short particle bursts and checks their timing and repeatability. MakeEffect prepares an
 * effect on an inactive object, activation starts it, and frames then spawn particles and count
 * game time until the object is switched off.
 */
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/render/particle_effect.h"

namespace {

constexpr double kDt = 1.0 / 50;

ParticleEffect& MakeEffect(const char* name, int seed = 3) {
  GameObject& o = GameObject::Create(name);
  // Inactive before the component is added, so nothing plays until the test has set its fields.
  o.SetActive(false);
  ParticleEffect& e = o.AddComponent<ParticleEffect>();
  e.duration = 0.3f;
  e.count = 12;
  e.seed = seed;
  return e;
}

TEST(ParticleEffect, PlaysOnActivationAndDeactivatesItsObjectAfterItsGameTime) {
  struct Case {
    float timeScale;
    double realSeconds;  // real time the 0.3 s effect takes
  };
  for (Case c : {Case{1, 0.3}, Case{0.5f, 0.6}}) {
    Engine engine;
    Time::SetTimeScale(c.timeScale);
    ParticleEffect& e = MakeEffect("fx");
    e.speed = 0;
    engine.Frame(kDt);
    EXPECT_FALSE(e.isPlaying());
    // As the particle pool does: activate, then move into place.
    e.gameObject().SetActive(true);
    e.transform().SetPosition({2, 3, 0});
    EXPECT_TRUE(e.isPlaying());
    // Particles appear in this frame, not on activation, so they start from the position set after
    // it.
    engine.Frame(kDt);
    ASSERT_EQ(e.particles().size(), 12u);
    EXPECT_EQ(e.particles()[0].position, (Vec3{2, 3, 0}));
    // Stops one frame short of the end: 0.28 s of 0.3 at full scale, or 0.58 real seconds giving
    // 0.29 at half.
    engine.RunFor(c.realSeconds - 2 * kDt, kDt);
    EXPECT_TRUE(e.gameObject().activeSelf()) << "scale " << c.timeScale;
    engine.RunFor(2 * kDt, kDt);
    EXPECT_FALSE(e.gameObject().activeSelf()) << "scale " << c.timeScale;
    EXPECT_FALSE(e.isPlaying());
    EXPECT_TRUE(e.particles().empty());
  }
}

TEST(ParticleEffect, BurstsAreFixedBySeedAndPlayCount) {
  Engine engine;
  ParticleEffect& a = MakeEffect("a");
  ParticleEffect& b = MakeEffect("b");
  a.gameObject().SetActive(true);
  b.gameObject().SetActive(true);
  engine.RunFor(0.1, kDt);
  ASSERT_EQ(a.particles().size(), b.particles().size());
  for (std::size_t i = 0; i < a.particles().size(); ++i)
    EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
  Vec3 first = a.particles()[1].velocity;
  a.Play();  // a replay draws a different burst
  engine.Frame(kDt);
  EXPECT_NE(a.particles()[1].velocity, first);
}

}  // namespace
