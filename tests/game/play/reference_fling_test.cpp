// Every regular stage's reference fling clears it from its checkpoint, with
// several seeds of the jump spin: the level validator and the autoplayer
// rely on these flings.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "app/autoplay/game_session.h"
#include "app/autoplay/stage_trial.h"
#include "engine/log/log.h"

namespace {

Vec2 ReferenceDragOf(int stage) {
  std::ifstream in(GameSession::DefaultScenePath());
  nlohmann::json scene = nlohmann::json::parse(in);
  for (auto& root : scene["objects"]) {
    if (root["name"] != "Stages") continue;
    for (auto& c : root["children"][stage]["components"])
      if (c["type"] == "ReferenceFling")
        return Vec2{c["fields"]["drag"][0], c["fields"]["drag"][1]};
  }
  ADD_FAILURE() << "stage " << stage << " has no reference fling";
  return {};
}

class ReferenceFlings : public testing::TestWithParam<int> {};

TEST_P(ReferenceFlings, ClearTheStageFromItsCheckpoint) {
  Debug::SetStderr(false);
  const int stage = GetParam();
  const Vec2 drag = ReferenceDragOf(stage);
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    TrialResult r = RunStageTrial({stage, drag, seed, 10}, GameSession::DefaultScenePath());
    EXPECT_EQ(r.outcome, TrialOutcome::Cleared)
        << "seed " << seed << ": " << TrialOutcomeName(r.outcome) << " " << r.error;
  }
}

INSTANTIATE_TEST_SUITE_P(RegularStages, ReferenceFlings, testing::Range(0, 11));

}  // namespace
