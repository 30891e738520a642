#pragma once
// `fishfling validate`: plays every regular and every hell stage's reference
// fling from its checkpoint, each in an engine of its own, then the hell
// route from regular stage 0 through the entrance to the hell ending. Each
// stage's line also gives its clear share: the part of a grid of drags
// around the reference fling that clears the stage too.

#include "app/options.h"

/// 0 when every stage with a reference fling and the hell route are cleared,
/// 1 otherwise (or when the scene cannot be read).
int RunValidate(const AppOptions& options);
