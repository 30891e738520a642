#pragma once
// The draws a simulated service makes from its seeded generator. Each takes
// exactly one number from it, so that a profile's seed replays the same run.

#include <random>

/// A latency in seconds, uniform in [min, max] (min when they are equal).
inline double DrawLatency(double min, double max, std::mt19937_64& random) {
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  return min + (max - min) * uniform(random);
}

/// True with the given probability (a fill rate, a bid rate).
inline bool DrawChance(double probability, std::mt19937_64& random) {
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  return uniform(random) < probability;
}
