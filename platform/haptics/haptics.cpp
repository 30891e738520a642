/*
 * Counts pulses in one atomic; relaxed ordering suffices because the count publishes no other
 * data.
 */
#include "platform/haptics/haptics.h"

std::atomic<int> Haptics::pulses_{0};

void Haptics::LightImpact() {
  pulses_.fetch_add(1, std::memory_order_relaxed);
}

int Haptics::PulseCount() {
  return pulses_.load(std::memory_order_relaxed);
}
