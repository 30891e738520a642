/*
 * Registers a surface with the billboard service while it is enabled, and builds and repaints the
 * child objects that form its picture. The service calls ShowPicture and HidePicture; the first
 * show creates the objects through PictureObject, and later ones only change colours and text.
 * Hiding deactivates the picture and keeps it for the next campaign.
 */
#include "platform/billboard/billboard_surface.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>

#include "engine/core/transform.h"
#include "engine/fields/field_binder.h"
#include "engine/render/material.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/text_mesh.h"
#include "platform/billboard/billboard_service.h"

void BillboardSurface::OnEnable() {
  BillboardService::Get().AddSurface(*this);
}

void BillboardSurface::OnDisable() {
  BillboardService::Get().RemoveSurface(*this);
}

void BillboardSurface::WorldBounds(Vec2& min, Vec2& max) const {
  const Vec3 centre = transform().position();
  const Vec3 scale = transform().lossyScale();
  // Taking absolute values keeps min below max under a mirroring scale: size 2 by 1 at scale (-3,
  // 2) gives half extents 3 and 1. Rotation is not considered, so the box is axis-aligned.
  const float halfW = std::abs(size.x * scale.x) / 2, halfH = std::abs(size.y * scale.y) / 2;
  min = {centre.x - halfW, centre.y - halfH};
  max = {centre.x + halfW, centre.y + halfH};
}

namespace {

// Background and band colours of the pictures, by campaign.
const Color kPalettes[][2] = {
    {{0.85f, 0.2f, 0.25f, 1}, {1, 0.9f, 0.3f, 1}},
    {{0.15f, 0.35f, 0.7f, 1}, {0.9f, 0.95f, 1, 1}},
    {{0.1f, 0.6f, 0.55f, 1}, {1, 1, 1, 1}},
    {{0.95f, 0.55f, 0.1f, 1}, {0.2f, 0.15f, 0.4f, 1}},
};

// The label's font size, and a bold glyph's width as a share of the line height.
constexpr int kLabelPoints = 40;
constexpr float kGlyphWidth = 0.55f;

ShapeRenderer& Board(GameObject& parent, const char* name, Vec2 size, int order) {
  GameObject& object = GameObject::Create(name);
  object.SetParent(&parent, false);
  ShapeRenderer& shape = object.AddComponent<ShapeRenderer>();
  shape.shape = ShapeKind::Box;
  shape.size = size;
  shape.sortingLayerName = "Background";
  shape.sortingOrder = order;
  // Each board needs a material of its own, because ShowPicture writes the campaign's colour into
  // it; a shared one would recolour other pictures too.
  shape.material = std::make_shared<Material>(name);
  return shape;
}

}  // namespace

// Builds the picture on the first call and returns the same object while the handle still finds
// it. The child names must match those ShowPicture looks up.
GameObject& BillboardSurface::PictureObject() {
  if (pictureObject_) return *pictureObject_;
  GameObject& picture = GameObject::Create("AdPicture");
  picture.SetParent(&gameObject(), false);
  Board(picture, "Board", size, 50);
  // For a height of 1 the band is 0.3 tall and shifted down by 0.25, leaving the upper part to the
  // label.
  Board(picture, "Band", {size.x, size.y * 0.3f}, 51).offset = {0, -size.y * 0.25f};
  GameObject& label = GameObject::Create("Label");
  label.SetParent(&picture, false);
  label.transform().SetLocalPosition({0, size.y * 0.12f, 0});
  TextMesh& text = label.AddComponent<TextMesh>();
  text.fontSize = kLabelPoints;
  text.sortingLayerName = "Background";
  text.sortingOrder = 52;
  pictureObject_ = Handle<GameObject>(picture);
  return picture;
}

void BillboardSurface::ShowPicture(const std::string& campaign, int campaignIndex) {
  picture_ = campaign;
  GameObject& picture = PictureObject();
  // The index wraps around the four palettes, so campaign 5 is painted like campaign 1.
  const auto& palette = kPalettes[campaignIndex % std::size(kPalettes)];
  picture.Find("Board")->GetComponent<ShapeRenderer>()->material->color = palette[0];
  picture.Find("Band")->GetComponent<ShapeRenderer>()->material->color = palette[1];
  TextMesh* text = picture.Find("Label")->GetComponent<TextMesh>();
  text->text = campaign;
  text->color = palette[1];
  // As tall as the space above the band allows, narrowed to fit the board's width.
  const float glyphs = static_cast<float>(std::max<std::size_t>(campaign.size(), 1));
  // On a 2 by 1 board, a name of 8 glyphs allows 1.76 / 4.4 = 0.4, equal to the height limit; 16
  // glyphs halve it to 0.2. Counting an empty name as one glyph avoids a division by zero.
  const float line = std::min(size.y * 0.4f, size.x * 0.88f / (kGlyphWidth * glyphs));
  text->characterSize = line / static_cast<float>(kLabelPoints);
  picture.SetActive(true);
}

void BillboardSurface::HidePicture() {
  picture_.clear();
  if (pictureObject_) pictureObject_->SetActive(false);
}

void BillboardSurface::Fields(FieldBinder& f) {
  f.Field("size", &BillboardSurface::size);
}
