#pragma once
// Where an ad unit of the mediation service is in its round: nothing asked
// for, an ad loading, an ad ready to show, the ad on screen.

#include <string_view>

#include "engine/core/enum_names.h"

enum class MediationUnitState { Idle, Loading, Ready, Showing };

inline constexpr auto kUnitStateNames = MakeEnumNames<MediationUnitState>({
    {MediationUnitState::Idle, "Idle"},
    {MediationUnitState::Loading, "Loading"},
    {MediationUnitState::Ready, "Ready"},
    {MediationUnitState::Showing, "Showing"},
});

/// The state as the debugger screen names it: "Idle", "Loading", "Ready" or "Showing".
constexpr std::string_view UnitStateName(MediationUnitState state) {
  return kUnitStateNames.Name(state);
}
