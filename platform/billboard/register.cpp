/*
 * Ties the scene-file name "BillboardSurface" to its component type in the given registry.
 */
#include "platform/billboard/register.h"

#include "engine/resources/component_registry.h"
#include "platform/billboard/billboard_surface.h"

void RegisterBillboardComponents(ComponentRegistry& r) {
  r.Register<BillboardSurface>("BillboardSurface");
}
