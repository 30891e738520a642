#pragma once
// One stage played once with one fling, in an engine of its own: the game
// scene is loaded at the stage (as if "STAGE" held it; a hell stage is
// entered as the hell entrance would, with that stage current), the fish is
// left to settle at the checkpoint, and the fling is dragged through the
// pointer input. Used by the level validator and by the reference-fling
// search. Needs the in-memory store (PlayerPrefs not opened on a file): it
// empties it.

#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/core/math.h"

enum class TrialOutcome {
  Cleared,         ///< the next stage became current (the last stage: its ending began) and
                   ///< the fish settled there without a death
  Died,            ///< the fish died first
  DiedAfterClear,  ///< the next stage became current, then the fish died before it settled
  Missed,          ///< the fish came to rest, ready, without a clear
  TimedOut,        ///< nothing decided within the time limit
  NotPlayed,       ///< the scene, the stage or the store was not usable (see error)
};

const char* TrialOutcomeName(TrialOutcome outcome);

struct StageTrial {
  int stage = 0;
  /// Pointer movement from the press to the release, screen pixels.
  Vec2 drag;
  std::uint32_t seed = 1;
  /// Seconds of game time the fling may take to decide.
  double limit = 10;
  /// Where along the stage, from its checkpoint, the fish rests before the
  /// fling (x only); the drag is then aimed from there as the autoplayer does.
  float startOffset = 0;
  /// A stage of the hell set instead of the regular one.
  bool hell = false;
};

struct TrialResult {
  TrialOutcome outcome = TrialOutcome::NotPlayed;
  /// Game time from the release to the outcome.
  double seconds = 0;
  std::string error;
};

TrialResult RunStageTrial(const StageTrial& trial, const std::filesystem::path& scene);

/// The hell route in one engine: from regular stage 0 the entrance's
/// reference fling, then every hell stage's reference fling (aimed from
/// where the fish rests, up to three tries a stage after deaths in hell)
/// until the hell ending has brought the run back to regular stage 0.
/// Cleared when it gets there; stage is the hell stage it got to (-1: the
/// entrance was not passed).
struct RouteResult {
  TrialOutcome outcome = TrialOutcome::NotPlayed;
  int stage = -1;
  int deaths = 0;
  double seconds = 0;
  std::string error;
};

/// The fling from regular stage 0's checkpoint into the hell entrance:
/// cleared when hell mode has begun and the fish has settled in hell without
/// a death.
TrialResult RunEntranceTrial(Vec2 drag, std::uint32_t seed, const std::filesystem::path& scene);

RouteResult RunHellRoute(std::uint32_t seed, const std::filesystem::path& scene);

class GameManager;
class GameObject;

/// The reference fling of the hell entrance on the controller's regular
/// stage 0 (the Decel zone marked as the entrance), or null.
const class ReferenceFling* HellEntranceFling(const GameManager& gm);
