#pragma once
// The SDK's ready flag and the actions waiting for it. The bootstrap sets the
// flag and runs the actions; the subsystems below it (events, ads) read the
// flag and add actions here, so that none of them needs the bootstrap.
//
// Threads: main thread only.

#include "engine/core/event.h"

namespace Brindlo {

struct SolvanyState {
  /// True once the bootstrap sequence has finished; false again at the start
  /// of every run of the sequence.
  static inline bool isInitialized = false;
  /// Actions waiting for the end of the sequence, run once (in the order
  /// added) and then emptied. Add only while isInitialized is false.
  static inline StaticEvent onSolvanyInitialized;
};

}  // namespace Brindlo
