/*
 * Draws repeatable integers from one shared state, which Seed resets and Next advances. Without a
 * call to Seed the sequence starts as if seeded with 1.
 */
#include "game/game_random.h"

namespace {

// splitmix64: small, fast and the same on every platform and library.
struct State {
  std::uint32_t seed = 1;
  std::uint64_t x = 1;
};

State& Rng() {
  static State s;
  return s;
}

std::uint64_t Next() {
  std::uint64_t z = (Rng().x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

}  // namespace

void GameRandom::Seed(std::uint32_t seed) {
  Rng().seed = seed;
  Rng().x = seed;
}

std::uint32_t GameRandom::CurrentSeed() {
  return Rng().seed;
}

int GameRandom::Range(int minInclusive, int maxExclusive) {
  // An empty range returns without advancing the sequence.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Widened to 64 bits because the difference of two ints can overflow.
  const auto span =
      static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
  return static_cast<int>(minInclusive + static_cast<std::int64_t>(Next() % span));
}
