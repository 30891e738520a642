#pragma once

#include <string>

/// What the game tells the debug window each frame (from GameManager).
struct GameStats {
  int currentStage = 0;
  int jumpCount = 0;
  int deathCount = 0;
  bool isHell = false;
  /// Free text for anything else worth a line (empty: none).
  std::string note;
};
