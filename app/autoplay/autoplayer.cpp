/*
 * Compares the game manager's counters with the values kept from the last frame to report progress
 * and, when driving, steps a two-state gesture. While Waiting, BeforeUpdate lets the rest clocks
 * run until a fling is due and NextDrag picks its drag; while Dragging, StepDrag plays that drag
 * out through PointerFeed. The hell route's position is moved from two sides: NextDrag aims for
 * the entrance, and ReportHell notes when the game has really entered or left hell. Until
 * InstallAutoplayer has called Configure, the per-frame step does nothing.
 */
#include "app/autoplay/autoplayer.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>

#include "app/autoplay/fish_rest.h"
#include "app/autoplay/fling_aim.h"
#include "app/autoplay/game_session.h"
#include "app/autoplay/pointer_feed.h"
#include "app/autoplay/recording.h"
#include "app/autoplay/stage_trial.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/ui_rect.h"
#include "game/fish_controller.h"
#include "game/game_manager.h"
#include "game/game_random.h"
#include "game/player.h"
#include "game/reference_fling.h"
#include "platform/mediation/mediation_service.h"

namespace {

// Kept alive for the process: the feed writes through it while the engine runs.
RecordingWriter& Writer() {
  static RecordingWriter writer;
  return writer;
}

}  // namespace

void Autoplayer::Configure(const AutoplayOptions& options) {
  options_ = options;
  configured_ = true;
}

// A string_view need not end in a NUL, so the stdout path passes its length through %.*s.
void Autoplayer::Print(std::string_view line) const {
  if (options_.print)
    options_.print(line);
  else
    std::printf("%.*s\n", static_cast<int>(line.size()), line.data());
}

bool Autoplayer::FishAtRest() const {
  GameManager* gm = GameManager::inst.Get();
  return gm && gm->Fish && FishStill(*gm->Fish);
}

// Every condition here can turn false again in a later frame, so the caller asks anew each frame
// and restarts its clocks on a refusal.
bool Autoplayer::ReadyToFling() const {
  GameManager* gm = GameManager::inst.Get();
  if (!gm || gm->IsLoading() || !gm->Fish || !gm->Fish->activeInHierarchy()) return false;
  if (!gm->fishController || !gm->fishController->jumpReady) return false;
  if (gm->player && gm->player->isCheck) return false;
  // A player cannot fling through a fullscreen ad: wait until it closes.
  if (MediationService::Get().Screen().IsShowingFullscreenAd()) return false;
  return true;
}

// Notes what changed since the last frame: a clear, a death, a restart.
void Autoplayer::Report() {
  GameManager* gm = GameManager::inst.Get();
  if (!gm) return;
  // The first look takes the game's counters as the baseline. A run that starts with a DeathCount
  // of 12 therefore reports its first death at 13, not twelve old ones at once.
  if (!observing_) {
    observing_ = true;
    stage_ = gm->CurrentStage;
    deathCount_ = gm->DeathCount;
    jumpCount_ = gm->JumpCount;
    wasHell_ = gm->isHell;
  }
  // A replay's flings are the recording's: each jump the game counts is a try.
  if (!options_.drive && gm->JumpCount > jumpCount_) tries_ += gm->JumpCount - jumpCount_;
  jumpCount_ = gm->JumpCount;
  // Taken before ReportHell updates wasHell_, so a death or clear seen in the very frame the stage
  // set changes is still named after the set it happened in.
  const char* set = wasHell_ ? "hell stage" : "stage";
  if (gm->DeathCount > deathCount_) {
    ++deaths_;
    Print(fmt::format("autoplay: death on {} {} (try {})", set, stage_, tries_));
  }
  deathCount_ = gm->DeathCount;
  ReportHell();
  if (gm->CurrentStage > stage_) {
    ++clears_;
    Print(fmt::format("autoplay: {} {} cleared (try {}, {:.1f} s)", set, stage_, tries_,
                      Time::GameTime()));
    // Tries count per stage, so both a clear and a restart begin again from zero; flings_ keeps
    // the total for the run.
    tries_ = 0;
  } else if (gm->CurrentStage < stage_) {
    Print(fmt::format("autoplay: run restarted at stage {}", gm->CurrentStage));
    tries_ = 0;
  }
  stage_ = gm->CurrentStage;
  if (options_.untilStage >= 0 && gm->CurrentStage == options_.untilStage && !gm->IsLoading())
    finished_ = true;
}

// Entering and leaving the hell stages, and the hell route's progress.
void Autoplayer::ReportHell() {
  GameManager& gm = *GameManager::inst;
  if (gm.isHell == wasHell_) return;
  wasHell_ = gm.isHell;
  tries_ = 0;
  if (gm.isHell) {
    Print(fmt::format("autoplay: entered hell at hell stage {} ({:.1f} s)", gm.CurrentStage,
                      Time::GameTime()));
    // Done is final: entering hell once more after the route has ended does not reopen it.
    if (hell_ != HellStep::Done) hell_ = HellStep::InHell;
    return;
  }
  Print(fmt::format("autoplay: hell ending reached ({:.1f} s)", Time::GameTime()));
  if (hell_ == HellStep::InHell) hell_ = HellStep::Done;
}

// Choices are tried in order: the wait for hell to begin, the entrance fling, the way back up from
// a ledge, then the stage's reference fling aimed from where the fish lies. A false return changes
// no gesture state, so BeforeUpdate simply asks again in the next frame.
bool Autoplayer::NextDrag(Vec2& drag) {
  GameManager& gm = *GameManager::inst;
  const bool hellRoute = options_.route == AutoplayRoute::Hell;
  if (hellRoute && hell_ == HellStep::Entering) {
    // The welcome fade runs for a few seconds before hell mode begins; only
    // a fling that missed the entrance (the fish back at rest on stage 0
    // with the welcome text still hidden) is tried again.
    enteringFor_ += Time::DeltaTime();
    const bool fading = gm.WelcomeHellText && gm.WelcomeHellText->color.a > 0;
    // The six seconds add up just in frames where BeforeUpdate gets as far as asking for a drag,
    // that is with the fish ready and its rest or timeout wait over. After that the step falls
    // back to ToEntrance, and the entrance fling below can be made in the same call.
    if (fading || enteringFor_ < 6) return false;
    hell_ = HellStep::ToEntrance;
  }
  if (hellRoute && hell_ == HellStep::ToEntrance && !gm.isHell && gm.CurrentStage == 0) {
    const ReferenceFling* entrance = HellEntranceFling(gm);
    // The entrance fling is meant for the stage's start; a fish two units or more from the
    // checkpoint gets an ordinary fling instead.
    const bool atStart =
        gm.Fish && Vec3::Distance(gm.Fish->transform().position(), gm.currentCheckPoint) < 2;
    if (entrance && atStart) {
      drag = entrance->drag;
      hell_ = HellStep::Entering;
      enteringFor_ = 0;
      return true;
    }
  }
  GameObject* stage = gm.CurrentStageObject();
  const ReferenceFling* fling = stage ? stage->GetComponent<ReferenceFling>() : nullptr;
  if (!fling) return false;
  if (std::optional<Vec2> up = LedgeEscape(gm)) {
    drag = *up;
    return true;
  }
  drag = AimFromFish(gm, fling->drag);
  return true;
}

void Autoplayer::BeforeUpdate() {
  if (!configured_) return;
  Report();
  if (options_.route == AutoplayRoute::Hell && hell_ == HellStep::Done) finished_ = true;
  if (!options_.drive || finished_) return;
  if (gesture_ == Gesture::Dragging) {
    StepDrag();
    return;
  }
  if (!ReadyToFling()) {
    // One unready frame restarts both clocks, so the waits measure unbroken readiness.
    readyFor_ = restFor_ = 0;
    return;
  }
  const float dt = Time::DeltaTime();
  readyFor_ += dt;
  restFor_ = FishAtRest() ? restFor_ + dt : 0;
  // Either clock is enough. A still fish is flung after 0.25 s, about 15 frames at 60 per second;
  // one that keeps rocking goes after 3 s of readiness, so that it cannot stall the run.
  if (restFor_ < kFishRestSeconds && readyFor_ < kRestTimeout) return;
  GameManager& gm = *GameManager::inst;
  Vec2 drag;
  if (!NextDrag(drag)) return;
  const UIRect* surface = gm.fishController->GetComponent<UIRect>();
  press_ = surface ? surface->ScreenRect().center() : Vec2{};
  // The drag is fixed at the press, so movement of the fish during the gesture does not bend it.
  drag_ = drag;
  dragFrame_ = 0;
  gesture_ = Gesture::Dragging;
  ++tries_;
  ++flings_;
  PointerFeed::Press(press_);
}

// Frame 0 was the press. With kDragFrames at 6, a drag of (60, -120) moves the pointer by (10,
// -20) in each of the next five frames, and the sixth puts it at the full offset and releases
// there.
void Autoplayer::StepDrag() {
  ++dragFrame_;
  const float t = static_cast<float>(dragFrame_) / static_cast<float>(kDragFrames);
  if (dragFrame_ < kDragFrames) {
    PointerFeed::Move(press_ + drag_ * t);
    return;
  }
  PointerFeed::Move(press_ + drag_);
  PointerFeed::Release(press_ + drag_);
  gesture_ = Gesture::Waiting;
  readyFor_ = restFor_ = 0;
}

bool InstallAutoplayer(const AutoplayOptions& options, std::string& error) {
  Engine& engine = Engine::Get();
  PointerFeed& feed = engine.GetSystem<PointerFeed>();
  AutoplayOptions effective = options;
  const std::filesystem::path scene =
      options.scenePath.empty() ? GameSession::DefaultScenePath() : options.scenePath;
  // Only a recording carries the scene's digest (hashing the scene file is
  // not free) and the progress it starts from (read from the progress store,
  // which a run that reads nothing else never opens).
  const bool recorded = !options.replayPath.empty() || !options.recordPath.empty();
  RunOrigin here{options.seed, recorded ? SceneDigest(scene) : std::string(),
                 recorded ? StoredProgress() : std::string(), options.windowClock};
  if (!options.replayPath.empty()) {
    std::optional<Recording> loaded;
    if (!options.replay) loaded = Recording::Load(options.replayPath, error);
    Recording* recording = options.replay ? options.replay : loaded ? &*loaded : nullptr;
    if (!recording || !CheckReplayOrigin(*recording, options.replayPath, here, error)) return false;
    // The recorded seed replaces the one from the options. When the replay is itself being
    // recorded, the new file's header carries this seed too, since it is written from the same
    // origin below.
    here.seed = recording->origin.seed;
    feed.Replay(std::move(recording->events));
    effective.drive = false;
  }
  if (!options.recordPath.empty()) {
    // The feed gets the writer only after the header has been written, so events always follow a
    // complete header.
    if (!Writer().Open(options.recordPath, here, error)) return false;
    feed.Record(&Writer());
  }
  GameRandom::Seed(here.seed);
  engine.GetSystem<Autoplayer>().Configure(effective);
  return true;
}

bool RecordingFailed() {
  return Writer().failed();
}

// Looks the autoplayer up without making one; an engine that has none counts as not finished.
bool AutoplayFinished() {
  Autoplayer* a = Engine::Get().FindSystem<Autoplayer>();
  return a && a->Finished();
}
