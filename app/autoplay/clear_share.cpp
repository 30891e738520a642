/*
 * Turns grid cells into drags and plays each as its own stage trial, counting the clears.
 */
#include "app/autoplay/clear_share.h"

#include <cmath>

Vec2 ShareGridDrag(Vec2 reference, int a, int l) {
  // The centre skips the trigonometry, which could round the reference drag. Cell (1, 1) turns (0,
  // -100) into about (5.5, -105.9).
  if (a == 0 && l == 0) return reference;
  const float length = reference.Length() * (1 + kShareLengthStep * static_cast<float>(l));
  const float angle =
      std::atan2(reference.y, reference.x) + kShareAngleStep * kDegToRad * static_cast<float>(a);
  return Vec2{std::cos(angle) * length, std::sin(angle) * length};
}

ClearShare ShareAround(const StageTrial& trial, const std::filesystem::path& scene, int half) {
  ClearShare share;
  for (int a = -half; a <= half; ++a)
    for (int l = -half; l <= half; ++l) {
      StageTrial t = trial;
      t.drag = ShareGridDrag(trial.drag, a, l);
      ++share.tried;
      if (RunStageTrial(t, scene).outcome == TrialOutcome::Cleared) ++share.cleared;
    }
  return share;
}
