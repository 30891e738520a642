#include "app/validate.h"

#include <cstdio>
#include <string>
#include <vector>

#include "app/autoplay/game_session.h"
#include "app/autoplay/stage_trial.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/game_manager.h"
#include "game/reference_fling.h"

namespace {

struct StageFling {
  int stage;
  Vec2 drag;
};

/// The regular stages in play order with their reference flings, read from
/// the loaded game scene; false with error when the scene is refused.
bool ReadStageFlings(std::vector<StageFling>& out, std::string& error) {
  Engine engine;
  GameSession session;
  if (!session.Load(GameSession::DefaultScenePath(), error)) return false;
  GameManager* gm = GameManager::inst.Get();
  if (!gm || !gm->StageParents) {
    error = "the game scene has no stage parent";
    return false;
  }
  GameObject& parents = *gm->StageParents;
  for (int i = 0; i < parents.ChildCount(); ++i)
    if (auto* fling = parents.Child(i).GetComponent<ReferenceFling>())
      out.push_back({i, fling->drag});
  return true;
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
  int cleared = 0;
  for (const StageFling& s : stages) {
    Debug::SetStderr(false);
    TrialResult r = RunStageTrial({s.stage, s.drag, options.seed}, GameSession::DefaultScenePath());
    Debug::SetStderr(true);
    const bool ok = r.outcome == TrialOutcome::Cleared;
    cleared += ok;
    std::printf("validate: stage %d %s (drag %.0f, %.0f px; %.1f s)%s%s\n", s.stage,
                ok ? "cleared" : TrialOutcomeName(r.outcome), s.drag.x, s.drag.y, r.seconds,
                r.error.empty() ? "" : ": ", r.error.c_str());
    std::fflush(stdout);
  }
  std::printf("validate: %d of %zu stages cleared\n", cleared, stages.size());
  return cleared == static_cast<int>(stages.size()) && !stages.empty() ? 0 : 1;
}
