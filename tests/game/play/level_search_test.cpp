// The reference-fling search: not a test, a tool run by hand when the level
// set changes (--gtest_also_run_disabled_tests --gtest_filter=LevelDesign.*).
// For each stage (and the hell entrance) it plays a grid of drags from the
// checkpoint with one seed, replays the drags that cleared with more seeds,
// and prints the drag whose neighbourhood clears most reliably, as
// "StageN": [x, y] lines for scripts/levels/flings.json.
// FISHFLING_SEARCH_STAGES="Stage3,HellStage4,HellEntrance" limits it to some.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>
#include "app/autoplay/game_session.h"
#include "app/autoplay/stage_trial.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/game_manager.h"
#include "game/reference_fling.h"

namespace {

struct Cell {
  int a = 0, l = 0;
  Vec2 drag;
  int cleared = 0;
};

constexpr float kAngleFrom = 20, kAngleStep = 2.5f;
constexpr int kAngles = 29;
constexpr float kLengthFrom = 40, kLengthStep = 8;
constexpr int kLengths = 28;
constexpr int kSeeds = 3;
// Where a landed fish may rest: against the far lip, by the checkpoint, or
// up to a few fish lengths before it.
constexpr float kOffsets[] = {0, 0.2f, -1, -2, -3};
constexpr int kTrialsPerCell = kSeeds * 5;

// mirrored: the fish flies up and to the left.
Vec2 DragAt(int a, int l, bool mirrored) {
  const float angle = (kAngleFrom + kAngleStep * static_cast<float>(a)) * kDegToRad;
  const float length = kLengthFrom + kLengthStep * static_cast<float>(l);
  // The finger moves down and to the left to fling up and to the right.
  return Vec2{(mirrored ? 1 : -1) * std::cos(angle) * length, -std::sin(angle) * length};
}

struct Target {
  std::string name;
  bool hell = false;
  bool entrance = false;
  int stage = 0;
};

std::vector<Target> AllTargets() {
  Engine engine;
  GameSession session;
  std::string error;
  std::vector<Target> out;
  if (!session.Load(GameSession::DefaultScenePath(), error)) return out;
  const GameManager& gm = *GameManager::inst;
  // Every stage but the last of each set, which holds its ending.
  for (int i = 0; i + 1 < gm.StageParents->ChildCount(); ++i)
    out.push_back({"Stage" + std::to_string(i), false, false, i});
  for (int i = 0; i + 1 < gm.HellStageParents->ChildCount(); ++i)
    out.push_back({"HellStage" + std::to_string(i), true, false, i});
  out.push_back({"HellEntrance", false, true, 0});
  return out;
}

std::vector<Target> TargetsToSearch() {
  std::vector<Target> all = AllTargets();
  const char* env = std::getenv("FISHFLING_SEARCH_STAGES");
  if (!env) return all;
  std::vector<Target> out;
  std::stringstream in(env);
  std::string item;
  while (std::getline(in, item, ','))
    for (const Target& t : all)
      if (t.name == item) out.push_back(t);
  return out;
}

bool Clears(const Target& t, Vec2 drag, std::uint32_t seed, float offset) {
  const auto scene = GameSession::DefaultScenePath();
  if (t.entrance)
    return offset == 0 && RunEntranceTrial(drag, seed, scene).outcome == TrialOutcome::Cleared;
  StageTrial trial{t.stage, drag, seed, 10, offset};
  trial.hell = t.hell;
  return RunStageTrial(trial, scene).outcome == TrialOutcome::Cleared;
}

TEST(LevelDesign, DISABLED_SearchReferenceFlings) {
  Debug::SetStderr(false);
  for (const Target& target : TargetsToSearch()) {
    std::map<std::pair<int, int>, Cell> cleared;
    for (int a = 0; a < kAngles; ++a)
      for (int l = 0; l < kLengths; ++l) {
        const Vec2 drag = DragAt(a, l, target.entrance);
        if (Clears(target, drag, 1, 0)) cleared[{a, l}] = Cell{a, l, drag, 1};
      }
    for (auto& [key, cell] : cleared)
      for (std::uint32_t seed = 1; seed <= kSeeds; ++seed)
        for (float offset : kOffsets) {
          if (seed == 1 && offset == 0) continue;
          if (Clears(target, cell.drag, seed, target.entrance ? 0 : offset)) ++cell.cleared;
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
      std::printf("\"%s\": null,  // nothing cleared\n", target.name.c_str());
      continue;
    }
    std::printf("\"%s\": [%.1f, %.1f],  // %d/%d trials, score %d of %d cells, %zu cleared\n",
                target.name.c_str(), best->drag.x, best->drag.y, best->cleared, kTrialsPerCell,
                bestScore, n, cleared.size());
    std::fflush(stdout);
  }
}

}  // namespace

namespace {

std::optional<Vec2> ReferenceDragOf(const Target& target) {
  Engine engine;
  GameSession session;
  std::string error;
  if (!session.Load(GameSession::DefaultScenePath(), error)) return std::nullopt;
  const GameManager& gm = *GameManager::inst;
  GameObject* parent = target.hell ? gm.HellStageParents.Get() : gm.StageParents.Get();
  const auto* fling = parent->Child(target.stage).GetComponent<ReferenceFling>();
  if (!fling) return std::nullopt;
  return fling->drag;
}

// Every stage's reference fling from every rest offset with several seeds:
// prints the outcomes that are not clean clears (a tool, like the search).
TEST(LevelDesign, DISABLED_ReferenceFlingsFromEveryRestPlace) {
  Debug::SetStderr(false);
  const auto scene = GameSession::DefaultScenePath();
  for (const Target& target : TargetsToSearch()) {
    if (target.entrance) continue;
    const std::optional<Vec2> drag = ReferenceDragOf(target);
    if (!drag) continue;
    std::map<std::string, int> outcomes;
    std::string bad;
    for (std::uint32_t seed = 1; seed <= 6; ++seed)
      for (float offset : kOffsets) {
        StageTrial trial{target.stage, *drag, seed, 10, offset};
        trial.hell = target.hell;
        TrialOutcome o = RunStageTrial(trial, scene).outcome;
        ++outcomes[TrialOutcomeName(o)];
        if (o == TrialOutcome::DiedAfterClear) bad += fmt::format(" s{}o{}", seed, offset);
      }
    std::string line;
    for (auto& [name, n] : outcomes) line += fmt::format(" {} {};", name, n);
    std::printf("%s:%s%s\n", target.name.c_str(), line.c_str(), bad.c_str());
    std::fflush(stdout);
  }
}

}  // namespace
