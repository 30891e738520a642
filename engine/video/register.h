#pragma once

class ComponentRegistry;

/// VideoPlayer, and the scene files' "videoClips" section.
void RegisterVideoComponents(ComponentRegistry& r);
