#pragma once

class ComponentRegistry;

/// Registers ShapeRenderer, LineRenderer, TextMesh, ParticleEffect and
/// SkinnedMesh, and the "materials" asset section.
void RegisterRenderComponents(ComponentRegistry& r);
