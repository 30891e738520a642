/*
 * Turns changes of the enabled flag into OnEnable and OnDisable calls, and passes routine calls to
 * the current engine with this component as host.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"

Component::~Component() = default;

Transform& Component::transform() const {
  return gameObject_->transform();
}

bool Component::CompareTag(std::string_view tag) const {
  return gameObject_->CompareTag(tag);
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before Awake, on an inactive object or once destroyed, only the flag changes and no handler
  // runs.
  if (!awoken_ || !gameObject_->activeInHierarchy() || !IsAlive()) return;
  if (enabled) {
    // Set ahead of the handler, so isActiveAndEnabled is already true inside OnEnable.
    SetEnableCalled(true);
    OnEnable();
    if (!started_) Engine::Get().QueueStart(*this);
  } else if (enableCalled_) {
    SetEnableCalled(false);
    OnDisable();
  }
}

void Component::SetEnableCalled(bool called) {
  enableCalled_ = called;
  // A slot of -1 means absent from that list; with all three at -1 the engine holds no ready flag
  // to update.
  if (callSlots_[0] >= 0 || callSlots_[1] >= 0 || callSlots_[2] >= 0)
    Engine::Get().NoteCallState(*this);
}

RoutineId Component::StartRoutine(Routine routine) {
  return Engine::Get().StartRoutine(*this, {}, std::move(routine));
}
RoutineId Component::StartRoutine(std::string_view name, Routine routine) {
  return Engine::Get().StartRoutine(*this, name, std::move(routine));
}
void Component::StopRoutines(std::string_view name) {
  Engine::Get().StopRoutines(*this, name);
}
void Component::StopRoutine(RoutineId id) {
  Engine::Get().StopRoutine(*this, id);
}
void Component::StopAllRoutines() {
  Engine::Get().StopAllRoutines(*this);
}
int Component::RunningRoutineCount() const {
  return Engine::Get().RunningRoutineCount(*this);
}
