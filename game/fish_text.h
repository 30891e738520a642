#pragma once

#include <string>

#include "engine/core/component.h"

class FieldBinder;

/// The text of a speech-bubble sign (tag "TEXT"); the fish reads it when its
/// main body enters the sign.
class FishText : public Component {
 public:
  /// "@" marks a line break.
  std::string fishText;
  int FontSize = 0;

  static void Fields(FieldBinder& f);
};
