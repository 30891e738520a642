#include "platform/billboard/billboard_surface.h"

#include <algorithm>
#include <cmath>

#include "engine/core/transform.h"
#include "engine/fields/field_binder.h"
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
  const float halfW = std::abs(size.x * scale.x) / 2, halfH = std::abs(size.y * scale.y) / 2;
  min = {centre.x - halfW, centre.y - halfH};
  max = {centre.x + halfW, centre.y + halfH};
}

void BillboardSurface::Fields(FieldBinder& f) {
  f.Field("size", &BillboardSurface::size);
}
