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
#include "game/fish_controller.h"
#include "game/game_manager.h"
#include "game/game_random.h"
#include "game/player.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

// Runs frames until the fish has been still for the rest time (at most seconds).
void Settle(Engine& engine, const GameManager& gm, double seconds) {
  double still = 0;
  for (double t = 0; t < seconds && still < kFishRestSeconds; t += kFrame) {
    engine.Frame(kFrame);
    still = !gm.IsLoading() && FishStill(*gm.Fish) ? still + kFrame : 0;
  }
}

}  // namespace

const char* TrialOutcomeName(TrialOutcome outcome) {
  // Each name is a literal, so the view's data ends in a terminator.
  constexpr auto kNames = MakeEnumNames<TrialOutcome>({
      {TrialOutcome::Cleared, "cleared"},
      {TrialOutcome::Died, "died"},
      {TrialOutcome::Missed, "missed"},
      {TrialOutcome::TimedOut, "timed out"},
      {TrialOutcome::NotPlayed, "not played"},
  });
  return kNames.Name(outcome, "?").data();
}

TrialResult RunStageTrial(const StageTrial& trial, const std::filesystem::path& scene) {
  TrialResult result;
  if (PlayerPrefs::IsPersistent()) {
    result.error = "stage trials need the in-memory store";
    return result;
  }
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("STAGE", trial.stage);
  PlayerPrefs::SetInt("CLEAR", 1);
  GameRandom::Seed(trial.seed);

  Engine engine;
  GameSession session;
  if (!session.Load(scene, result.error)) return result;
  GameManager& gm = *GameManager::inst;
  if (gm.CurrentStage != trial.stage && !gm.IsLoading()) {
    result.error = fmt::format("stage {} cannot be played", trial.stage);
    return result;
  }
  // Loading, then up to 4 s for the fish to settle below its checkpoint.
  Settle(engine, gm, 5);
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
  const UIRect* surface = gm.fishController->GetComponent<UIRect>();
  const Vec2 press = surface ? surface->ScreenRect().center() : Vec2{};
  // The gesture as the autoplayer makes it.
  PointerInput::Press(press);
  engine.Frame(kFrame);
  for (int i = 1; i <= Autoplayer::kDragFrames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(Autoplayer::kDragFrames);
    PointerInput::Move(press + drag * t);
    if (i == Autoplayer::kDragFrames) PointerInput::Release(press + drag);
    engine.Frame(kFrame);
  }
  const double start = Time::GameTime();
  double restFor = 0;
  while (Time::GameTime() - start < trial.limit) {
    engine.Frame(kFrame);
    result.seconds = Time::GameTime() - start;
    if (gm.DeathCount > 0) {
      result.outcome = TrialOutcome::Died;
      return result;
    }
    const bool ending = gm.EndingText && gm.EndingText->gameObject().activeSelf();
    if (gm.CurrentStage == trial.stage + 1 || ending) {
      result.outcome = TrialOutcome::Cleared;
      return result;
    }
    const bool settled =
        gm.fishController->jumpReady && gm.player && !gm.player->isCheck && FishStill(*gm.Fish);
    restFor = settled ? restFor + kFrame : 0;
    if (restFor > 0.5) {
      result.outcome = TrialOutcome::Missed;
      return result;
    }
  }
  result.outcome = TrialOutcome::TimedOut;
  return result;
}
