#pragma once
// A surface in a stage on which the billboard-ad service paints its pictures:
// a rectangle in the play plane, centred on its object and following its
// world position and scale. Scene files place it ("BillboardSurface"). The
// picture is a child object ("AdPicture": a board in the campaign's colours
// with its name) that the service shows and hides; it is drawn with the
// scene on the background layer, behind what the fish can touch.

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/core/object.h"

class FieldBinder;

class BillboardSurface : public Component {
 public:
  /// Width and height, local units.
  Vec2 size{2, 1};

  void OnEnable() override;
  void OnDisable() override;

  /// The surface's corners in world space: bottom left, then top right.
  void WorldBounds(Vec2& min, Vec2& max) const;

  /// Paints the picture of a campaign (its place in the list picks the colours).
  void ShowPicture(const std::string& campaign, int campaignIndex);
  void HidePicture();
  /// The campaign painted now; empty when none.
  const std::string& picture() const { return picture_; }

  static void Fields(FieldBinder& f);

 private:
  GameObject& PictureObject();
  std::string picture_;
  Handle<GameObject> pictureObject_;
};
