/*
 * Gives the registry a string name for each render component class. Material goes to the
 * registry's assets instead, because it is a shared asset and not a Component.
 */
#include "engine/render/register.h"

#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "engine/render/particle_effect.h"
#include "engine/render/shape_renderer.h"
#include "engine/render/skinned_mesh.h"
#include "engine/render/text_mesh.h"
#include "engine/resources/component_registry.h"

void RegisterRenderComponents(ComponentRegistry& r) {
  r.Register<ShapeRenderer>("ShapeRenderer");
  r.Register<LineRenderer>("LineRenderer");
  r.Register<TextMesh>("TextMesh");
  r.Register<ParticleEffect>("ParticleEffect");
  r.Register<SkinnedMesh>("SkinnedMesh");
  r.assets().Register<Material>("materials");
}
