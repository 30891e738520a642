#pragma once
// The phone's haptics: a light-impact pulse. There is no motor here, so each
// pulse is counted for tests and the debug window. Any thread may call.

#include <atomic>

class Haptics {
 public:
  /// One short, light tap of the haptic motor.
  static void LightImpact();
  /// Light-impact pulses since the process started.
  static int PulseCount();

 private:
  static std::atomic<int> pulses_;
};
