#pragma once
// Where the audio-ad logo goes: one of nine positions, either on the screen
// (with an offset and a size in pixels) or inside a UI rectangle of the scene.

#include <optional>
#include <string_view>

#include "engine/core/enum_names.h"
#include "engine/core/object.h"

class Canvas;
class UIRect;

/// The nine logo positions, numbered as the service numbers them.
enum class AudioLogoPosition {
  TopLeft = 0,
  TopCenter = 1,
  TopRight = 2,
  CenterLeft = 3,
  Centered = 4,
  CenterRight = 5,
  BottomLeft = 6,
  BottomCenter = 7,
  BottomRight = 8,
};

inline constexpr auto kAudioLogoPositionNames = MakeEnumNames<AudioLogoPosition>({
    {AudioLogoPosition::TopLeft, "TopLeft"},
    {AudioLogoPosition::TopCenter, "TopCenter"},
    {AudioLogoPosition::TopRight, "TopRight"},
    {AudioLogoPosition::CenterLeft, "CenterLeft"},
    {AudioLogoPosition::Centered, "Centered"},
    {AudioLogoPosition::CenterRight, "CenterRight"},
    {AudioLogoPosition::BottomLeft, "BottomLeft"},
    {AudioLogoPosition::BottomCenter, "BottomCenter"},
    {AudioLogoPosition::BottomRight, "BottomRight"},
});

/// The position's name ("TopLeft" ... "BottomRight"; "?" for a number outside them).
constexpr std::string_view AudioLogoPositionName(AudioLogoPosition position) {
  return kAudioLogoPositionNames.Name(position, "?");
}
/// The position of a number 0 to 8; empty for any other number.
std::optional<AudioLogoPosition> AudioLogoPositionFromNumber(int number);

/// How a logo linked to a rectangle is sized.
enum class AudioLogoSizing {
  /// The logo fills as much of the rectangle as its square shape allows.
  Flexible,
  /// The logo keeps the size set on the unit.
  Fixed,
};

/// The logo's placement as the unit holds it.
struct AudioLogoPlacement {
  enum class Mode {
    /// Nothing set: the service's default corner (top left, 64 px).
    Default,
    /// A screen position with offset and size (pixels, y down from the anchor's edge).
    Screen,
    /// Inside a UI rectangle of the scene.
    Rect,
  };
  Mode mode = Mode::Default;
  AudioLogoPosition position = AudioLogoPosition::TopLeft;
  int offsetX = 0;
  int offsetY = 0;
  int size = 64;
  Handle<UIRect> rect;
  Handle<Canvas> canvas;
  AudioLogoSizing sizing = AudioLogoSizing::Flexible;
};
