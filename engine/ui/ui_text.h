#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/text_anchor.h"

class FieldBinder;

/// Text drawn in its object's UIRect ("\n" breaks lines; nothing else is special).
class UIText : public Component {
 public:
  std::string text;
  /// Canvas units per line of text.
  int fontSize = 14;
  Color color;
  TextAnchor alignment = TextAnchor::UpperLeft;
  /// Line height as a multiple of fontSize.
  float lineSpacing = 1;

  static void Fields(FieldBinder& f);
};
