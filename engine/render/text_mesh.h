#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/text_anchor.h"

class FieldBinder;

/// Text placed in the world at its object's position ("\n" breaks lines).
class TextMesh : public Component {
 public:
  std::string text;
  /// Font size in points; 0 means the font's default size.
  int fontSize = 0;
  /// World height of one font point, before the object's scale.
  float characterSize = 1;
  Color color;
  TextAnchor anchor = TextAnchor::MiddleCenter;
  std::string sortingLayerName = "Default";
  int sortingOrder = 0;

  static void Fields(FieldBinder& f);
};
