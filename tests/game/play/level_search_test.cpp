// The reference-fling search: not a test, a tool run by hand when the level
// set changes (--gtest_also_run_disabled_tests --gtest_filter=LevelDesign.*).
// For each stage it plays a grid of drags from the checkpoint with one seed,
// replays the drags that cleared with more seeds, and prints the drag whose
// neighbourhood clears most reliably, as "StageN": [x, y] lines.
// FISHFLING_SEARCH_STAGES="3,4" limits it to some stages.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <vector>

#include "app/autoplay/game_session.h"
#include "app/autoplay/stage_trial.h"
#include "engine/log/log.h"

namespace {

struct Cell {
  int a = 0, l = 0;
  Vec2 drag;
  int cleared = 0;
};

constexpr float kAngleFrom = 25, kAngleStep = 2.5f;
constexpr int kAngles = 25;
constexpr float kLengthFrom = 50, kLengthStep = 8;
constexpr int kLengths = 26;
constexpr int kSeeds = 3;
// Where a landed fish may rest: against the far lip, by the checkpoint, or
// up to a few fish lengths before it.
constexpr float kOffsets[] = {0, 0.2f, -1, -2, -3};
constexpr int kTrialsPerCell = kSeeds * 5;

Vec2 DragAt(int a, int l) {
  const float angle = (kAngleFrom + kAngleStep * static_cast<float>(a)) * kDegToRad;
  const float length = kLengthFrom + kLengthStep * static_cast<float>(l);
  // The finger moves down and to the left to fling up and to the right.
  return Vec2{-std::cos(angle) * length, -std::sin(angle) * length};
}

std::vector<int> StagesToSearch(int count) {
  std::vector<int> out;
  if (const char* env = std::getenv("FISHFLING_SEARCH_STAGES")) {
    std::stringstream in(env);
    std::string item;
    while (std::getline(in, item, ',')) out.push_back(std::stoi(item));
    return out;
  }
  for (int i = 0; i < count; ++i) out.push_back(i);
  return out;
}

TEST(LevelDesign, DISABLED_SearchReferenceFlings) {
  Debug::SetStderr(false);
  const auto scene = GameSession::DefaultScenePath();
  const int regularStages = 11;  // every stage but the last, which holds the ending
  for (int stage : StagesToSearch(regularStages)) {
    std::map<std::pair<int, int>, Cell> cleared;
    for (int a = 0; a < kAngles; ++a)
      for (int l = 0; l < kLengths; ++l) {
        StageTrial t{stage, DragAt(a, l), 1, 10};
        if (RunStageTrial(t, scene).outcome == TrialOutcome::Cleared)
          cleared[{a, l}] = Cell{a, l, t.drag, 1};
      }
    for (auto& [key, cell] : cleared)
      for (std::uint32_t seed = 1; seed <= kSeeds; ++seed)
        for (float offset : kOffsets) {
          if (seed == 1 && offset == 0) continue;
          if (RunStageTrial({stage, cell.drag, seed, 10, offset}, scene).outcome ==
              TrialOutcome::Cleared)
            ++cell.cleared;
        }
    // Score: own reliability plus that of the eight neighbours; among the
    // best scores, the cell nearest their middle.
    std::map<std::pair<int, int>, int> scores;
    int bestScore = -1;
    for (auto& [key, cell] : cleared) {
      int score = 0;
      for (int da = -1; da <= 1; ++da)
        for (int dl = -1; dl <= 1; ++dl)
          if (auto it = cleared.find({cell.a + da, cell.l + dl}); it != cleared.end())
            score += it->second.cleared * (da == 0 && dl == 0 ? 3 : 1);
      scores[key] = score;
      bestScore = std::max(bestScore, score);
    }
    float ma = 0, ml = 0;
    int n = 0;
    for (auto& [key, score] : scores)
      if (score == bestScore) {
        ma += static_cast<float>(key.first);
        ml += static_cast<float>(key.second);
        ++n;
      }
    const Cell* best = nullptr;
    float nearest = 1e9f;
    for (auto& [key, score] : scores) {
      if (score != bestScore) continue;
      const float da = static_cast<float>(key.first) - ma / static_cast<float>(n);
      const float dl = static_cast<float>(key.second) - ml / static_cast<float>(n);
      if (da * da + dl * dl < nearest) {
        nearest = da * da + dl * dl;
        best = &cleared[key];
      }
    }
    if (!best) {
      std::printf("\"Stage%d\": null,  // nothing cleared\n", stage);
      continue;
    }
    std::printf("\"Stage%d\": [%.1f, %.1f],  // %d/%d trials, score %d of %d cells, %zu cleared\n",
                stage, best->drag.x, best->drag.y, best->cleared, kTrialsPerCell, bestScore, n,
                cleared.size());
    std::fflush(stdout);
  }
}

}  // namespace
