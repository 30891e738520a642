#pragma once
// `fishfling validate`: plays every regular stage's reference fling from its
// checkpoint, each in an engine of its own, and says which stages it clears.

#include "app/options.h"

/// 0 when every stage with a reference fling is cleared, 1 otherwise (or
/// when the scene cannot be read).
int RunValidate(const AppOptions& options);
