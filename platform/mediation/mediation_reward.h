#pragma once
// The reward a rewarded ad pays when it has been watched to the end.

#include <string>

struct MediationReward {
  std::string label = "coins";
  int amount = 1;
};
