#pragma once
// See-through versions of the painters' colours.

#include "engine/core/math.h"

/// c with its opacity multiplied by alpha.
inline Color Faded(Color c, float alpha) {
  return {c.r, c.g, c.b, c.a * alpha};
}
