#pragma once
// Counts the deaths of the regular stages into the stage death log: at the
// end of every frame it compares the flow controller's death count with the
// one it saw last, and logs each new death at the stage number that the
// stage's tries are reported with. Deaths in the hidden stages are not
// reported (their tries are not either). Main thread.

#include "engine/core/engine.h"

class GameManager;

class StageDeathWatch : public EngineSystem {
 public:
  void EndOfFrame() override;

 private:
  const GameManager* manager_ = nullptr;  // the flow controller last seen
  int deaths_ = 0;
};
