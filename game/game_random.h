#pragma once
// The game's source of randomness (jump spin, jump sound choice). One seeded
// generator for the process, so that a run with the same seed and the same
// input plays out the same. Main thread only.

#include <cstdint>

class GameRandom {
 public:
  /// Restarts the sequence; the front end seeds it from --seed or a replay.
  static void Seed(std::uint32_t seed);
  static std::uint32_t CurrentSeed();
  /// A uniformly drawn integer from minInclusive to maxExclusive - 1;
  /// minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
};
