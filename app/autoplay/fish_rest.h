#pragma once

class GameObject;

/// Whether the fish (its root and bones 0 to 3) is still: below 0.05 m/s and
/// 0.5 rad/s each. The autoplayer and the stage trials fling only after this
/// has held for kFishRestSeconds.
bool FishStill(const GameObject& fish);

constexpr float kFishRestSeconds = 0.25f;
