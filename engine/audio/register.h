#pragma once

class ComponentRegistry;

/// Registers AudioSource and the "clips" asset section (clips synthesised
/// from ClipRecipe descriptions).
void RegisterAudioComponents(ComponentRegistry& r);
