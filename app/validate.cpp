/*
 * Replays the reference fling of each stage that has one and reports which stages are cleared.
 * ReadStageFlings loads the game scene once to collect the flings, and RunValidate then runs a
 * trial and a clear share for each, followed by the hell route. Failures gather in one list of
 * names, from which the total, the closing line and the exit code are worked out.
 */
#include "app/validate.h"

#include <fmt/format.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay/clear_share.h"
#include "app/autoplay/game_session.h"
#include "app/autoplay/stage_trial.h"
#include "app/stop_signals.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/game_manager.h"
#include "game/reference_fling.h"

namespace {

// The stage number is the child's index under its parent object, so regular and hell stages both
// count from 0 and hell tells them apart.
struct StageFling {
  bool hell;
  int stage;
  Vec2 drag;
};

void AddFlings(GameObject* parents, bool hell, std::vector<StageFling>& out) {
  if (!parents) return;
  // Children without a ReferenceFling are passed over but keep their number: if child 1 has none,
  // the list holds stages 0 and 2.
  for (int i = 0; i < parents->ChildCount(); ++i)
    if (auto* fling = parents->Child(i).GetComponent<ReferenceFling>())
      out.push_back({hell, i, fling->drag});
}

/// The regular stages in play order with their reference flings, then the
/// hell stages, read from the loaded game scene; false with error when the
/// scene is refused.
bool ReadStageFlings(std::vector<StageFling>& out, std::string& error) {
  // This engine and its scene end with the function, which is why the flings are copied out by
  // value.
  Engine engine;
  GameSession session;
  if (!session.Load(GameSession::DefaultScenePath(), error)) return false;
  GameManager* gm = GameManager::inst.Get();
  if (!gm || !gm->StageParents) {
    error = "the game scene has no stage parent";
    return false;
  }
  AddFlings(gm->StageParents.Get(), false, out);
  // A scene without hell stages is accepted: AddFlings adds nothing for a null parent.
  AddFlings(gm->HellStageParents.Get(), true, out);
  return true;
}

std::string StageName(const StageFling& s) {
  return fmt::format("{}stage {}", s.hell ? "hell " : "", s.stage);
}

}  // namespace

int RunValidate(const AppOptions& options) {
  std::vector<StageFling> stages;
  std::string error;
  Debug::SetStderr(false);  // the trials' own lines would drown the summary
  bool read = ReadStageFlings(stages, error);
  Debug::SetStderr(true);
  if (!read) {
    std::fprintf(stderr, "validate: %s\n", error.c_str());
    return 1;
  }
  std::vector<std::string> failed;
  const auto scene = GameSession::DefaultScenePath();
  for (const StageFling& s : stages) {
    // A stop request leaves before the summary, so no total is printed over stages that were not
    // tried.
    if (StopSignal() != 0) return 0;
    StageTrial trial{s.stage, s.drag, options.seed};
    trial.hell = s.hell;
    Debug::SetStderr(false);
    TrialResult r = RunStageTrial(trial, scene);
    ClearShare share = ShareAround(trial, scene, options.shareGrid);
    Debug::SetStderr(true);
    const bool ok = r.outcome == TrialOutcome::Cleared;
    if (!ok) failed.push_back(StageName(s));
    std::printf("validate: %s %s (drag %.0f, %.0f px; %.1f s), clear share %d of %d (%.0f%%)%s%s\n",
                StageName(s).c_str(), ok ? "cleared" : TrialOutcomeName(r.outcome), s.drag.x,
                s.drag.y, r.seconds, share.cleared, share.tried, share.Percent(),
                r.error.empty() ? "" : ": ", r.error.c_str());
    // Shows each stage's line as soon as it is done, even when stdout is a pipe and would be
    // buffered.
    std::fflush(stdout);
  }
  if (StopSignal() != 0) return 0;
  Debug::SetStderr(false);
  RouteResult route = RunHellRoute(options.seed, scene);
  Debug::SetStderr(true);
  const bool routeOk = route.outcome == TrialOutcome::Cleared;
  if (!routeOk) failed.push_back("the hell route");
  if (routeOk)
    std::printf(
        "validate: hell route cleared (regular stage 0 to the hell ending; %d deaths in hell; "
        "%.1f s)\n",
        route.deaths, route.seconds);
  else
    std::printf(
        "validate: hell route %s at %s%s%s\n", TrialOutcomeName(route.outcome),
        route.stage < 0 ? "the entrance" : fmt::format("hell stage {}", route.stage).c_str(),
        route.error.empty() ? "" : ": ", route.error.c_str());
  // The failed list may also hold the hell route, which is no stage, so !routeOk adds it back: 40
  // stages with 2 failures and a failed route give 40 - 3 + 1 = 38.
  const int cleared = static_cast<int>(stages.size()) - static_cast<int>(failed.size()) + !routeOk;
  std::printf("validate: %d of %zu stages cleared\n", cleared, stages.size());
  if (!failed.empty()) {
    std::string names;
    for (const std::string& f : failed) names += (names.empty() ? "" : ", ") + f;
    std::printf("validate: failed: %s\n", names.c_str());
  }
  // An empty stage list counts as a failure, since nothing was validated.
  return failed.empty() && !stages.empty() ? 0 : 1;
}
