#pragma once

class ComponentRegistry;

/// Registers the game's components (flow and fish) for scene files.
void RegisterGameComponents(ComponentRegistry& r);
