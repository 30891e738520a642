#pragma once
// Fitting a text into a box: the words are wrapped onto more lines when the
// box is tall enough for them, and the text is made smaller when it is not,
// so that nothing is drawn past the box's edges. Pure layout over a width
// measure: no drawing, any thread.

#include <functional>
#include <string>

#include "engine/core/math.h"

/// A text laid out to fit: its lines ("\n" between them) and line height.
struct FittedText {
  std::string text;
  float lineHeight = 0;
};

/// The width in pixels of one line of text drawn lineHeight pixels tall.
using LineWidth = std::function<float(const std::string& line, float lineHeight)>;

/// Lays text out in a box of box.x by box.y pixels at lineHeight pixels per
/// line (lines lineSpacing line heights apart): unchanged when it fits as it
/// is; else its words wrapped at that size when they fit; else the largest
/// size, down to minLineHeight, at which it fits as it is or wrapped. A text
/// that fits at no size is given at minLineHeight, wrapped when that helps.
FittedText FitText(const std::string& text, Vec2 box, float lineHeight, float lineSpacing,
                   float minLineHeight, const LineWidth& widthOf);
