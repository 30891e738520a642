#pragma once
// How forgiving a stage is: its reference fling varied over a grid of drag
// angles and lengths around it, each variation played as a stage trial, and
// the part of them that clears the stage.

#include <filesystem>

#include "app/autoplay/stage_trial.h"

struct ClearShare {
  int cleared = 0;
  int tried = 0;
  double Percent() const { return tried ? 100.0 * cleared / tried : 0; }
};

/// Degrees between neighbouring angles of the grid, and the factor between
/// neighbouring lengths.
constexpr float kShareAngleStep = 3.0f;
constexpr float kShareLengthStep = 0.06f;

/// The drag of grid cell (a, l), both counted from the reference at 0.
Vec2 ShareGridDrag(Vec2 reference, int a, int l);

/// Plays the (2 half + 1)^2 drags of the grid around trial.drag (the
/// reference itself included); half 0 plays the reference alone.
ClearShare ShareAround(const StageTrial& trial, const std::filesystem::path& scene, int half);
