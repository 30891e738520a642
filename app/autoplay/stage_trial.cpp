#include "app/autoplay/stage_trial.h"

#include <fmt/format.h>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/fish_rest.h"
#include "app/autoplay/fling_aim.h"
#include "app/autoplay/game_session.h"
#include "engine/core/engine.h"
#include "engine/core/enum_names.h"
#include "engine/input/pointer_input.h"
#include "engine/log/log.h"
#include "engine/physics/rigid_body.h"
#include "engine/store/player_prefs.h"
#include "engine/ui/ui_rect.h"
#include "engine/ui/ui_text.h"
#include "game/decel.h"
#include "game/fish_controller.h"
#include "game/game_manager.h"
#include "game/game_random.h"
#include "game/player.h"
#include "game/reference_fling.h"
#include "game/stage_manager.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs frames until the fish has been still for the rest time (at most seconds).
void Settle(Engine& engine, const GameManager& gm, double seconds) {
  double still = 0;
  for (double t = 0; t < seconds && still < kFishRestSeconds; t += kFrame) {
    engine.Frame(kFrame);
    still = !gm.IsLoading() && gm.Fish && FishStill(*gm.Fish) ? still + kFrame : 0;
  }
}

// The gesture as the autoplayer makes it: press in the middle of the input
// surface, drag over a few frames, release.
void Fling(Engine& engine, const GameManager& gm, Vec2 drag) {
  const UIRect* surface = gm.fishController->GetComponent<UIRect>();
  const Vec2 press = surface ? surface->ScreenRect().center() : Vec2{};
  PointerInput::Press(press);
  engine.Frame(kFrame);
  for (int i = 1; i <= Autoplayer::kDragFrames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(Autoplayer::kDragFrames);
    PointerInput::Move(press + drag * t);
    if (i == Autoplayer::kDragFrames) PointerInput::Release(press + drag);
    engine.Frame(kFrame);
  }
}

bool Settled(const GameManager& gm) {
  return gm.fishController->jumpReady && gm.player && !gm.player->isCheck && gm.Fish &&
         FishStill(*gm.Fish);
}

bool EndingStarted(const GameManager& gm) {
  return (gm.EndingText && gm.EndingText->gameObject().activeSelf()) ||
         PlayerPrefs::GetInt("NOADS", 0) == 1;
}

// After a clear: the fish slides or rolls on and must come to rest on the
// stage it has reached (alive, ready, out of every hazard's way) within this
// much game time, and stay there for kStayAfterClear.
constexpr double kSettleAfterClear = 8;
constexpr double kStayAfterClear = 1.5;

// Plays frames after a clear until the fish has stayed at rest for
// kStayAfterClear (or kSettleAfterClear has passed): Cleared, or
// DiedAfterClear when it died first.
TrialOutcome AwaitRestAfterClear(Engine& engine, const GameManager& gm, int deaths) {
  double restFor = 0;
  for (double t = 0; t < kSettleAfterClear && restFor < kStayAfterClear; t += kFrame) {
    engine.Frame(kFrame);
    if (gm.DeathCount > deaths) return TrialOutcome::DiedAfterClear;
    restFor = Settled(gm) ? restFor + kFrame : 0;
  }
  return TrialOutcome::Cleared;
}

// Plays frames after a fling until it is decided: the stage after `stage`
// became current and the fish settled there (or an ending began), a death,
// or a rest without a clear.
TrialOutcome AwaitOutcome(Engine& engine, const GameManager& gm, int stage, double limit,
                          double& seconds) {
  const double start = Time::GameTime();
  const int deaths = gm.DeathCount;
  double restFor = 0;
  while (Time::GameTime() - start < limit) {
    engine.Frame(kFrame);
    seconds = Time::GameTime() - start;
    if (gm.DeathCount > deaths) return TrialOutcome::Died;
    if (EndingStarted(gm)) return TrialOutcome::Cleared;
    if (gm.CurrentStage == stage + 1) return AwaitRestAfterClear(engine, gm, deaths);
    restFor = Settled(gm) ? restFor + kFrame : 0;
    if (restFor > 0.5) return TrialOutcome::Missed;
  }
  return TrialOutcome::TimedOut;
}

StageManager* StageOf(GameObject& stage) {
  return stage.GetComponent<StageManager>();
}

// Hell mode with hell stage `stage` current, as if the run had got there:
// that stage and the next active, the fish at its checkpoint.
bool EnterHellAt(GameManager& gm, int stage, std::string& error) {
  if (!gm.HellStageParents || stage < 0 || stage + 1 >= gm.HellStageParents->ChildCount()) {
    error = fmt::format("hell stage {} cannot be played", stage);
    return false;
  }
  gm.CurrentStage = stage;
  gm.HellStageLoad();
  GameObject& here = gm.HellStageParents->Child(stage);
  GameObject& next = gm.HellStageParents->Child(stage + 1);
  here.SetActive(true);
  next.SetActive(false);
  next.SetActive(true);  // reports its checkpoint last
  gm.currentCheckPoint = StageOf(here) ? StageOf(here)->CheckPoint : Vec3{};
  gm.Fish->transform().SetPosition(gm.currentCheckPoint);
  return true;
}

// Empties the store and loads the scene at regular stage `stage`.
bool StartGame(GameSession& session, int stage, std::uint32_t seed,
               const std::filesystem::path& scene, std::string& error) {
  if (PlayerPrefs::IsPersistent()) {
    error = "stage trials need the in-memory store";
    return false;
  }
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("STAGE", stage);
  PlayerPrefs::SetInt("CLEAR", 1);
  GameRandom::Seed(seed);
  return session.Load(scene, error);
}

}  // namespace

const char* TrialOutcomeName(TrialOutcome outcome) {
  // Each name is a literal, so the view's data ends in a terminator.
  constexpr auto kNames = MakeEnumNames<TrialOutcome>({
      {TrialOutcome::Cleared, "cleared"},
      {TrialOutcome::Died, "died"},
      {TrialOutcome::DiedAfterClear, "died right after the clear"},
      {TrialOutcome::Missed, "missed"},
      {TrialOutcome::TimedOut, "timed out"},
      {TrialOutcome::NotPlayed, "not played"},
  });
  return kNames.Name(outcome, "?").data();
}

const ReferenceFling* HellEntranceFling(const GameManager& gm) {
  if (!gm.StageParents || gm.StageParents->ChildCount() == 0) return nullptr;
  GameObject& first = gm.StageParents->Child(0);
  for (int i = 0; i < first.ChildCount(); ++i) {
    GameObject& child = first.Child(i);
    const Decel* zone = child.GetComponent<Decel>();
    if (zone && zone->isActiveWelcomeText)
      if (const auto* fling = child.GetComponent<ReferenceFling>()) return fling;
  }
  return nullptr;
}

TrialResult RunStageTrial(const StageTrial& trial, const std::filesystem::path& scene) {
  TrialResult result;
  Engine engine;
  GameSession session;
  if (!StartGame(session, trial.hell ? 0 : trial.stage, trial.seed, scene, result.error))
    return result;
  GameManager& gm = *GameManager::inst;
  if (!trial.hell && gm.CurrentStage != trial.stage && !gm.IsLoading()) {
    result.error = fmt::format("stage {} cannot be played", trial.stage);
    return result;
  }
  // Loading, then up to 4 s for the fish to settle below its checkpoint.
  Settle(engine, gm, 5);
  if (trial.hell) {
    if (!EnterHellAt(gm, trial.stage, result.error)) return result;
    Settle(engine, gm, 4);
  }
  if (trial.startOffset != 0) {
    gm.Fish->transform().SetPosition(gm.currentCheckPoint + Vec3{trial.startOffset, 0, 0});
    Settle(engine, gm, 4);
  }
  const Vec2 drag = AimFromFish(gm, trial.drag);
  if (gm.CurrentStage != trial.stage) {
    result.error =
        fmt::format("stage {} cannot be played (resumed at {})", trial.stage, gm.CurrentStage);
    return result;
  }
  Fling(engine, gm, drag);
  result.outcome = AwaitOutcome(engine, gm, trial.stage, trial.limit, result.seconds);
  return result;
}

// The welcome fade takes about 4 s before the hell stages are loaded.
constexpr double kHellEntryLimit = 12;
// Flings the hell route may make on one hell stage (its deaths respawn the
// fish at that stage's checkpoint).
constexpr int kRouteTries = 3;

TrialResult RunEntranceTrial(Vec2 drag, std::uint32_t seed, const std::filesystem::path& scene) {
  TrialResult result;
  Engine engine;
  GameSession session;
  if (!StartGame(session, 0, seed, scene, result.error)) return result;
  GameManager& gm = *GameManager::inst;
  Settle(engine, gm, 5);
  Fling(engine, gm, drag);
  const double start = Time::GameTime();
  while (Time::GameTime() - start < kHellEntryLimit && !gm.isHell && gm.DeathCount == 0)
    engine.Frame(kFrame);
  Settle(engine, gm, 4);
  result.seconds = Time::GameTime() - start;
  if (gm.DeathCount > 0)
    result.outcome = TrialOutcome::Died;
  else if (!gm.isHell)
    result.outcome = TrialOutcome::Missed;
  else
    result.outcome = TrialOutcome::Cleared;
  return result;
}

RouteResult RunHellRoute(std::uint32_t seed, const std::filesystem::path& scene) {
  RouteResult result;
  Engine engine;
  GameSession session;
  if (!StartGame(session, 0, seed, scene, result.error)) return result;
  GameManager& gm = *GameManager::inst;
  const ReferenceFling* entrance = HellEntranceFling(gm);
  if (!entrance) {
    result.error = "regular stage 0 has no hell entrance with a reference fling";
    return result;
  }
  const double start = Time::GameTime();
  Settle(engine, gm, 5);
  Fling(engine, gm, entrance->drag);
  for (double t = 0; t < kHellEntryLimit && !gm.isHell && gm.DeathCount == 0; t += kFrame)
    engine.Frame(kFrame);
  result.outcome = gm.DeathCount > 0 ? TrialOutcome::Died : TrialOutcome::TimedOut;
  if (!gm.isHell) return result;
  result.stage = 0;
  int tries = 0;
  while (gm.isHell) {
    Settle(engine, gm, 6);
    const int stage = gm.CurrentStage;
    tries = stage == result.stage ? tries + 1 : 1;
    result.stage = stage;
    GameObject* here = gm.CurrentStageObject();
    const auto* fling = here ? here->GetComponent<ReferenceFling>() : nullptr;
    if (!fling) {
      result.outcome = TrialOutcome::NotPlayed;
      result.error = fmt::format("hell stage {} has no reference fling", stage);
      return result;
    }
    if (std::optional<Vec2> up = LedgeEscape(gm)) {
      // Off the ledge and back onto the stage first, as a player would.
      Fling(engine, gm, *up);
      Settle(engine, gm, 6);
    }
    Fling(engine, gm, AimFromFish(gm, fling->drag));
    double seconds = 0;
    result.outcome = AwaitOutcome(engine, gm, stage, 10, seconds);
    // A death respawns the fish at the hell checkpoint, a miss leaves it
    // somewhere to fling from: a player tries again.
    if (result.outcome == TrialOutcome::Died) ++result.deaths;
    const bool again =
        result.outcome == TrialOutcome::Died || result.outcome == TrialOutcome::Missed;
    if (again && tries < kRouteTries) continue;
    if (result.outcome != TrialOutcome::Cleared) return result;
    if (PlayerPrefs::GetInt("NOADS", 0) == 1) break;
  }
  // The hell ending: back at regular stage 0 once its reset has loaded.
  for (double t = 0; t < 5 && (gm.isHell || gm.IsLoading()); t += kFrame) engine.Frame(kFrame);
  result.seconds = Time::GameTime() - start;
  const bool home = !gm.isHell && gm.CurrentStage == 0 && PlayerPrefs::GetInt("NOADS", 0) == 1;
  result.outcome = home ? TrialOutcome::Cleared : TrialOutcome::TimedOut;
  return result;
}
