#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"

class FieldBinder;

/// Fills its object's UIRect with a colour, or with a named image tinted by it.
class UIImage : public Component {
 public:
  Color color;
  /// Image asset name; empty fills the rectangle with the colour.
  std::string image;

  static void Fields(FieldBinder& f);
};
