// Every regular and hell stage's reference fling clears it from its
// checkpoint, and the hell entrance's fling leads into hell, with several
// seeds of the jump spin: the level validator and the autoplayer rely on
// these flings.

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include <nlohmann/json.hpp>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/clear_share.h"
#include "app/autoplay/game_session.h"
#include "app/autoplay/stage_trial.h"
#include "engine/log/log.h"
#include "engine/store/player_prefs.h"

namespace {

nlohmann::json Scene() {
  std::ifstream in(GameSession::DefaultScenePath());
  return nlohmann::json::parse(in);
}

nlohmann::json& Root(nlohmann::json& scene, const std::string& name) {
  for (auto& root : scene["objects"])
    if (root["name"] == name) return root;
  static nlohmann::json none;
  ADD_FAILURE() << "no " << name;
  return none;
}

std::optional<Vec2> DragIn(const nlohmann::json& object) {
  for (auto& c : object["components"])
    if (c["type"] == "ReferenceFling") return Vec2{c["fields"]["drag"][0], c["fields"]["drag"][1]};
  return std::nullopt;
}

struct Fling {
  bool hell;
  int stage;
  Vec2 drag;
};

void PrintTo(const Fling& f, std::ostream* out) {
  *out << (f.hell ? "hell stage " : "stage ") << f.stage << ", drag " << f.drag.x << ", "
       << f.drag.y;
}

// Every stage with a reference fling, regular then hell.
std::vector<Fling> StageFlings() {
  nlohmann::json scene = Scene();
  std::vector<Fling> out;
  for (bool hell : {false, true}) {
    auto& stages = Root(scene, hell ? "HellStages" : "Stages")["children"];
    for (std::size_t i = 0; i < stages.size(); ++i)
      if (auto drag = DragIn(stages[i])) out.push_back({hell, static_cast<int>(i), *drag});
  }
  return out;
}

TEST(LevelSet, HasThirtyOneRegularAndSevenHellStagesToFlingFrom) {
  int regular = 0, hell = 0;
  for (const Fling& f : StageFlings()) (f.hell ? hell : regular)++;
  EXPECT_GE(regular, 31);
  EXPECT_GE(hell, 7);
}

class ReferenceFlings : public testing::TestWithParam<Fling> {};

TEST_P(ReferenceFlings, ClearTheStageFromItsCheckpoint) {
  Debug::SetStderr(false);
  const Fling& f = GetParam();
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    StageTrial trial{f.stage, f.drag, seed, 10};
    trial.hell = f.hell;
    TrialResult r = RunStageTrial(trial, GameSession::DefaultScenePath());
    EXPECT_EQ(r.outcome, TrialOutcome::Cleared)
        << "seed " << seed << ": " << TrialOutcomeName(r.outcome) << " " << r.error;
  }
}

INSTANTIATE_TEST_SUITE_P(BothSets, ReferenceFlings, testing::ValuesIn(StageFlings()),
                         [](const testing::TestParamInfo<Fling>& info) {
                           return (info.param.hell ? "HellStage" : "Stage") +
                                  std::to_string(info.param.stage);
                         });

TEST(ReferenceFlings, TheHellEntranceFlingLeadsIntoHell) {
  Debug::SetStderr(false);
  nlohmann::json scene = Scene();
  std::optional<Vec2> drag;
  for (auto& child : Root(scene, "Stages")["children"][0]["children"])
    if (child["name"] == "HellEntrance") drag = DragIn(child);
  ASSERT_TRUE(drag);
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    TrialResult r = RunEntranceTrial(*drag, seed, GameSession::DefaultScenePath());
    EXPECT_EQ(r.outcome, TrialOutcome::Cleared)
        << "seed " << seed << ": " << TrialOutcomeName(r.outcome) << " " << r.error;
  }
}

TEST(HellRoute, LeadsFromRegularStageZeroThroughEveryHellStageToTheHellEnding) {
  Debug::SetStderr(false);
  RouteResult r = RunHellRoute(1, GameSession::DefaultScenePath());
  EXPECT_EQ(r.outcome, TrialOutcome::Cleared)
      << TrialOutcomeName(r.outcome) << " at hell stage " << r.stage << " " << r.error;
  EXPECT_EQ(PlayerPrefs::GetInt("NOADS"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("ENTERHELL"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), 0);
}

// The clear share of a stage: the reference drag and its eight neighbours.
TEST(ClearShare, CountsTheClearsOfTheDragGridAroundTheReference) {
  Debug::SetStderr(false);
  const Fling f = StageFlings().front();
  StageTrial trial{f.stage, f.drag, 1, 10};
  ClearShare share = ShareAround(trial, GameSession::DefaultScenePath(), 1);
  EXPECT_EQ(share.tried, 9);
  EXPECT_GE(share.cleared, 1);
  EXPECT_LE(share.cleared, 9);
  // The grid's cells turn the reference and stretch it.
  EXPECT_EQ(ShareGridDrag(f.drag, 0, 0), f.drag);
  const Vec2 longer = ShareGridDrag(f.drag, 0, 1);
  EXPECT_NEAR(longer.Length(), f.drag.Length() * (1 + kShareLengthStep), 1e-3);
  EXPECT_NEAR(std::atan2(longer.y, longer.x), std::atan2(f.drag.y, f.drag.x), 1e-5);
}

}  // namespace

namespace {

// A clear counts for a trial only once the fish has settled on the stage it
// reached: a fish caught by a hook's bait as it lands (the catch holds it
// still on the landing top, so the clear completes) dies after the clear.
TEST(StageTrial, AClearFollowedByADeathBeforeTheFishSettlesIsNotAClear) {
  Debug::SetStderr(false);
  nlohmann::json scene = Scene();
  const Fling first = StageFlings().front();
  nlohmann::json bait = {
      {"name", "Bait"},
      {"tag", "FISHING"},
      {"transform", {{"position", {0.5, 0.68}}}},
      {"components",
       {{{"type", "CircleCollider"}, {"fields", {{"radius", 2.5}, {"isTrigger", true}}}}}}};
  Root(scene, "Stages")["children"][first.stage + 1]["children"].push_back(bait);
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "fishfling-trial-bait-scene.json";
  std::ofstream(file) << scene.dump();
  TrialResult r = RunStageTrial(StageTrial{first.stage, first.drag, 1, 10}, file);
  std::filesystem::remove(file);
  EXPECT_EQ(r.outcome, TrialOutcome::DiedAfterClear)
      << TrialOutcomeName(r.outcome) << " " << r.error;
}

}  // namespace
