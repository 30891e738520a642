/*
 * Guards access to a line's points by index and binds the points and drawing settings as fields.
 */
#include "engine/render/line_renderer.h"

#include <string>

#include "engine/fields/field_binder.h"
#include "engine/log/log.h"

void LineRenderer::SetPositionCount(int count) {
  // A negative count empties the line. Points below the new count keep their values, and those
  // beyond it are dropped.
  positions.resize(count < 0 ? 0 : static_cast<std::size_t>(count));
}

void LineRenderer::SetPosition(int index, Vec3 position) {
  if (index < 0 || index >= positionCount()) {
    Debug::LogWarning("render: LineRenderer.SetPosition index " + std::to_string(index) +
                      " outside 0.." + std::to_string(positionCount() - 1));
    return;
  }
  positions[static_cast<std::size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
  // An index out of range gives a default Vec3 without the warning that SetPosition logs. Checking
  // for negatives first keeps the cast to size_t from wrapping.
  if (index < 0 || index >= positionCount()) return {};
  return positions[static_cast<std::size_t>(index)];
}

void LineRenderer::Fields(FieldBinder& f) {
  f.Field("positions", &LineRenderer::positions);
  f.Field("width", &LineRenderer::width);
  f.Field("color", &LineRenderer::color);
  f.Field("material", &LineRenderer::material);
  f.Field("sortingLayerName", &LineRenderer::sortingLayerName);
  f.Field("sortingOrder", &LineRenderer::sortingOrder);
}
