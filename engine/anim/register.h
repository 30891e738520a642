#pragma once

class ComponentRegistry;

/// Animator, and the scene files' "animations" section.
void RegisterAnimComponents(ComponentRegistry& r);
