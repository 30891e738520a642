#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/fling_aim.h"
#include "app/autoplay/game_session.h"
#include "app/autoplay/pointer_feed.h"
#include "engine/log/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/player_prefs.h"
#include "game/fish_controller.h"
#include "game/game_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct RunResult {
  std::vector<std::string> lines;
  bool finished = false;
  int stage = -1;
  int jumps = 0;
  int deaths = 0;
  Vec3 fishAt;
  bool isHell = false;
  int hellStages = 0;
  std::int64_t frames = 0;
};

/// One run of the game in an engine of its own, autoplayed (or replayed)
/// until the autoplayer stops or for a number of frames.
RunResult Play(AutoplayOptions options, std::int64_t maxFrames, bool stopWhenFinished = true) {
  RunResult r;
  Engine engine;
  options.print = [&r](std::string_view line) { r.lines.emplace_back(line); };
  std::string error;
  EXPECT_TRUE(InstallAutoplayer(options, error)) << error;
  GameSession session;
  EXPECT_TRUE(session.Load(GameSession::DefaultScenePath(), error)) << error;
  while (r.frames < maxFrames && !(stopWhenFinished && AutoplayFinished())) {
    engine.Frame(kFrame);
    ++r.frames;
  }
  r.finished = AutoplayFinished();
  const GameManager& gm = *GameManager::inst;
  r.stage = gm.CurrentStage;
  r.jumps = gm.JumpCount;
  r.deaths = gm.DeathCount;
  r.fishAt = gm.Fish->transform().position();
  r.isHell = gm.isHell;
  r.hellStages = gm.HellStageParents->ChildCount();
  return r;
}

// Deaths on a stage before the fish was flung there ("death on stage N
// (try 0)"), each with the line before it.
std::string DeathsBeforeAFling(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (lines[i].find("death on") != std::string::npos &&
        lines[i].find("(try 0)") != std::string::npos)
      out += (i > 0 ? lines[i - 1] + "\n" : "") + lines[i] + "\n";
  return out;
}

int Count(const std::vector<std::string>& lines, std::string_view part) {
  int n = 0;
  for (const auto& l : lines)
    if (l.find(part) != std::string::npos) ++n;
  return n;
}

TEST(Autoplay, ClearsStagesZeroToFourThenResumesAtFive) {
  Debug::SetStderr(false);
  AutoplayOptions options;
  options.untilStage = 5;
  RunResult first = Play(options, 60 * 300);
  ASSERT_TRUE(first.finished) << "stopped at stage " << first.stage;
  EXPECT_EQ(first.stage, 5);
  EXPECT_EQ(Count(first.lines, "cleared"), 5);
  for (int s = 0; s < 5; ++s)
    EXPECT_EQ(Count(first.lines, "stage " + std::to_string(s) + " cleared"), 1) << s;
  EXPECT_EQ(Count(first.lines, "death"), first.deaths);
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), 5);

  // The same store again: the run resumes at stage 5 and has nothing to do.
  RunResult second = Play(options, 60 * 5);
  EXPECT_TRUE(second.finished);
  EXPECT_EQ(second.stage, 5);
  EXPECT_EQ(Count(second.lines, "cleared"), 0);
}

TEST(Autoplay, PlaysThroughTheEndingAndStartsOverAtStageZero) {
  Debug::SetStderr(false);
  PlayerPrefs::DeleteAll();
  std::vector<std::string> lines;
  Engine engine;
  AutoplayOptions options;
  options.print = [&lines](std::string_view line) { lines.emplace_back(line); };
  std::string error;
  ASSERT_TRUE(InstallAutoplayer(options, error)) << error;
  GameSession session;
  ASSERT_TRUE(session.Load(GameSession::DefaultScenePath(), error)) << error;
  for (int i = 0; i < 60 * 900 && Count(lines, "restarted") == 0; ++i) engine.Frame(kFrame);
  // Every stage but the last is cleared; the last one holds the ending.
  const int stages = GameManager::inst->StageParents->ChildCount();
  EXPECT_EQ(Count(lines, "cleared"), stages - 2);
  ASSERT_EQ(Count(lines, "run restarted at stage 0"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("JUMPCOUNT"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("EVENTSTAGE"), stages - 2);
  // No death on a stage just reached before the fish was flung there.
  EXPECT_EQ(DeathsBeforeAFling(lines), "");
}

TEST(Autoplay, TheHellRouteEntersHellPlaysItToItsEndingAndStopsBackAtStageZero) {
  Debug::SetStderr(false);
  PlayerPrefs::DeleteAll();
  AutoplayOptions options;
  options.route = AutoplayRoute::Hell;
  RunResult r = Play(options, 60 * 300);
  ASSERT_TRUE(r.finished) << "stopped at stage " << r.stage;
  EXPECT_EQ(Count(r.lines, "entered hell at hell stage 0"), 1);
  EXPECT_EQ(Count(r.lines, "hell ending reached"), 1);
  // Every hell stage but the last is cleared; the last one holds the hell ending.
  EXPECT_EQ(Count(r.lines, "cleared"), r.hellStages - 2);
  EXPECT_EQ(Count(r.lines, "hell stage 0 cleared"), 1);
  EXPECT_EQ(DeathsBeforeAFling(r.lines), "");
  EXPECT_EQ(r.stage, 0);
  EXPECT_FALSE(r.isHell);
  EXPECT_EQ(PlayerPrefs::GetInt("NOADS"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("ENTERHELL"), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("STAGE"), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("EVENTSTAGE"), 0);  // no regular stage was cleared
}

TEST(Autoplay, AReplayReachesTheSameStateFrameForFrame) {
  Debug::SetStderr(false);
  const auto file = std::filesystem::path(FISHFLING_BINARY_DIR) / "autoplay_replay_test.rec";
  PlayerPrefs::DeleteAll();
  AutoplayOptions record;
  record.untilStage = 3;
  record.seed = 7;
  record.recordPath = file.string();
  RunResult original = Play(record, 60 * 200);
  ASSERT_TRUE(original.finished);
  ASSERT_GT(original.jumps, 0);

  PlayerPrefs::DeleteAll();
  AutoplayOptions replay;
  replay.replayPath = file.string();
  RunResult again = Play(replay, original.frames, false);
  EXPECT_EQ(again.frames, original.frames);
  EXPECT_EQ(again.stage, original.stage);
  EXPECT_EQ(again.jumps, original.jumps);
  EXPECT_EQ(again.deaths, original.deaths);
  EXPECT_EQ(again.fishAt, original.fishAt);
  EXPECT_EQ(Count(again.lines, "cleared"), Count(original.lines, "cleared"));
  std::filesystem::remove(file);
}

TEST(Autoplay, ARecordingThatIsNotOneIsRefusedWithItsLine) {
  const auto file = std::filesystem::path(FISHFLING_BINARY_DIR) / "autoplay_bad.rec";
  {
    RecordingWriter writer;
    std::string error;
    const RunOrigin origin{3, SceneDigest(GameSession::DefaultScenePath()), StoredProgress()};
    ASSERT_TRUE(writer.Open(file, origin, error)) << error;
    writer.Write({10, PointerAction::Press, {1, 2}});
  }
  std::ofstream(file, std::ios::app) << "11 pres 1 2\n";
  Engine engine;
  AutoplayOptions options;
  options.replayPath = file.string();
  std::string error;
  EXPECT_FALSE(InstallAutoplayer(options, error));
  EXPECT_NE(error.find("line 7: unknown action 'pres'"), std::string::npos) << error;
  std::filesystem::remove(file);
}

}  // namespace

namespace {

// The aimed fling from elsewhere meets the reference arc at the landing height.
TEST(FlingAim, FromAnotherStartTheArcStillLandsWhereTheReferenceDoes) {
  FlingAim aim;
  aim.referenceDrag = Vec2{-120, -160};
  aim.checkPoint = Vec3{0, 0, 0};
  aim.landingY = 1;
  auto land = [&](Vec3 from, Vec2 drag) {
    const float len = drag.Length();
    const float speed = FishController::ForceFor(len, aim.power);
    const float vx = -drag.x / len * speed, vy = -drag.y / len * speed;
    const float g = aim.gravity.y, c = from.y - aim.landingY;
    const float t = (-vy - std::sqrt(vy * vy - 2 * g * c)) / g;
    return from.x + vx * t;
  };
  const float target = land(aim.checkPoint, aim.referenceDrag);
  EXPECT_EQ(AimedDrag(aim), aim.referenceDrag);
  for (Vec3 start : {Vec3{-1.5f, 0, 0}, Vec3{1.0f, 0.2f, 0}, Vec3{0.5f, -0.3f, 0}}) {
    aim.start = start;
    const Vec2 drag = AimedDrag(aim);
    EXPECT_NEAR(std::atan2(drag.y, drag.x), std::atan2(-160.0f, -120.0f), 1e-4);
    EXPECT_NEAR(land(start, drag), target, 1e-3) << start.x;
  }
}

}  // namespace

namespace {

// The arc of a drag (the launch it gives) at horizontal position x.
float ArcHeightAt(Vec3 from, Vec2 drag, float power, float x) {
  const float len = drag.Length();
  const float speed = FishController::ForceFor(len, power);
  const float vx = -drag.x / len * speed, vy = -drag.y / len * speed;
  const float t = (x - from.x) / vx;
  return from.y + vy * t - 9.81f * 0.5f * t * t;
}

// The steep fling back from a ledge: up and back, through the target; none
// where the direction cannot reach it or the speed cap is too low.
TEST(FlingAim, ADragThroughATargetAtAGivenAngle) {
  const Vec3 g{0, -9.81f, 0};
  const Vec3 from{2, -1, 0}, target{0.5f, 0.2f, 0};
  std::optional<Vec2> drag = DragThrough(from, target, 100, 3.5f, g);
  ASSERT_TRUE(drag);
  EXPECT_NEAR(std::atan2(-drag->y, -drag->x) * kRadToDeg, 100, 1e-3);
  EXPECT_NEAR(ArcHeightAt(from, *drag, 3.5f, target.x), target.y, 1e-3);
  EXPECT_GT(drag->Length(), 100);  // long enough to use the fish's readiness up
  struct Case {
    const char* what;
    Vec3 to;
    float angle, power;
  };
  for (const Case& c : {Case{"aimed away from the target", target, 80, 3.5f},
                        Case{"a target above the line of the launch", Vec3{1.8f, 3, 0}, 100, 3.5f},
                        Case{"beyond the speed cap", Vec3{-30, -1, 0}, 100, 3.5f},
                        Case{"no power", target, 100, 0}}) {
    EXPECT_FALSE(DragThrough(from, c.to, c.angle, c.power, g)) << c.what;
  }
}

// A fish that came to rest on the ledge below its stage's far edge is flung
// back up onto the stage (the ledge's post stands in the way onwards), and
// from there on to the next stage.
TEST(Autoplay, AFishOnTheLedgeBelowItsStageGetsBackOnTheStage) {
  Debug::SetStderr(false);
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("STAGE", 2);
  PlayerPrefs::SetInt("CLEAR", 1);
  Engine engine;
  std::vector<std::string> lines;
  AutoplayOptions options;
  options.print = [&lines](std::string_view line) { lines.emplace_back(line); };
  options.untilStage = 3;
  std::string error;
  ASSERT_TRUE(InstallAutoplayer(options, error)) << error;
  GameSession session;
  ASSERT_TRUE(session.Load(GameSession::DefaultScenePath(), error)) << error;
  GameManager& gm = *GameManager::inst;
  for (int i = 0; i < 60 * 3 && gm.IsLoading(); ++i) engine.Frame(kFrame);
  GameObject* ledge = gm.CurrentStageObject()->Find("Ledge");
  ASSERT_NE(ledge, nullptr);
  gm.Fish->transform().SetPosition(ledge->transform().position() + Vec3{-0.2f, 0.4f, 0});
  for (int i = 0; i < 60 && !LedgeEscape(gm); ++i) engine.Frame(kFrame);
  ASSERT_TRUE(LedgeEscape(gm)) << "the fish does not rest on the ledge";
  bool backOnStage = false;
  for (int i = 0; i < 60 * 30 && !AutoplayFinished(); ++i) {
    engine.Frame(kFrame);
    const Vec3 at = gm.Fish->transform().position();
    if (gm.CurrentStage == 2 && at.y > gm.currentCheckPoint.y - kRestDrop - 0.2f)
      backOnStage = true;
  }
  EXPECT_TRUE(backOnStage);
  EXPECT_TRUE(AutoplayFinished()) << "still at stage " << gm.CurrentStage;
  EXPECT_EQ(gm.DeathCount, 0);
}

}  // namespace
