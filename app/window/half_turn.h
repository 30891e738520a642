#pragma once
// The painters' angles are in radians.

#include <numbers>

/// Half a turn in radians.
constexpr float kPi = std::numbers::pi_v<float>;
