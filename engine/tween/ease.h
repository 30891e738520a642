#pragma once

/// Easing curves: how a tween's progress (0 to 1 over its time) maps to the
/// share of the change applied. The default curve is OutQuad (kDefaultEase):
/// fast start, gentle landing.
enum class Ease {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InBack,
  OutBack,
};

/// The curve of every tween that is not given one.
constexpr Ease kDefaultEase = Ease::OutQuad;

/// The eased value of progress t (clamped to 0..1); 0 at 0 and 1 at 1. The
/// Back curves overshoot in between.
float EaseValue(Ease ease, float t);
