#include "platform/services/service_clock.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/services/service_clock_system.h"
#include "platform/services/service_thread.h"

namespace {

// A chain of zero-delay tasks that never ends would hang the frame loop.
constexpr int kMaxTasksPerAdvance = 100000;

std::atomic<double>& CurrentTime() {
  static std::atomic<double> now{0};
  return now;
}

// Stepped and free-running threads apart: every frame walks the stepped
// ones for their due times, and wakes the free-running ones only when there
// are any (a headless run has none).
struct Registry {
  std::mutex mutex;
  std::vector<ServiceThread*> stepped;
  std::vector<ServiceThread*> freeRunning;
  std::atomic<bool> anyFreeRunning{false};
  std::vector<ServiceThread*>& ListOf(const ServiceThread* t) {
    return t->stepped() ? stepped : freeRunning;
  }
};
Registry& Threads() {
  static Registry registry;
  return registry;
}

// Bumped after any stepped thread's next due time changes and whenever the
// set of threads does: a frame that finds the same count as at its last
// look, and the earliest due time it found then still ahead, has no task to
// run and takes no lock.
std::atomic<std::uint64_t> dueChanges{0};
struct QuietUntil {
  std::uint64_t changes = ~std::uint64_t{0};
  double due = 0;
};
thread_local QuietUntil quiet;

ServiceThread* EarliestStepped(double until, double& due) {
  Registry& r = Threads();
  std::lock_guard lock(r.mutex);
  ServiceThread* best = nullptr;
  due = std::numeric_limits<double>::infinity();
  for (ServiceThread* t : r.stepped) {
    double next = t->NextDue();
    if (next < due) {
      due = next;
      best = t;
    }
  }
  return due <= until + 1e-9 ? best : nullptr;
}

}  // namespace

double ServiceClock::Now() {
  return CurrentTime().load();
}

void ServiceClock::Advance(double seconds) {
  std::atomic<double>& now = CurrentTime();
  double target = std::max(seconds, now.load());
  int ran = 0;
  double due = 0;
  for (;;) {
    const std::uint64_t changes = dueChanges.load();
    if (changes == quiet.changes && target + 1e-9 < quiet.due) break;
    ServiceThread* thread = EarliestStepped(target, due);
    if (!thread) {
      quiet = {changes, due};
      break;
    }
    if (++ran > kMaxTasksPerAdvance) {
      Debug::LogError("services: too many tasks due at once; the rest wait for the next frame");
      break;
    }
    now.store(std::max(now.load(), due));
    thread->RunOneDue(target);
  }
  now.store(target);
  Registry& r = Threads();
  if (!r.anyFreeRunning.load(std::memory_order_acquire)) return;
  std::lock_guard lock(r.mutex);
  for (ServiceThread* t : r.freeRunning) t->Wake();
}

void ServiceClock::Restart() {
  CurrentTime().store(0);
}

void ServiceClock::AdvanceBy(double seconds) {
  Advance(Now() + seconds);
}

void ServiceClock::AttachToEngine() {
  if (!Engine::Exists()) return;
  Engine& engine = Engine::Get();
  if (engine.FindSystem<ServiceClockSystem>()) return;
  // Catch up first: delays asked for from now on count from the engine's
  // present time, not from when the clock last moved.
  Advance(engine.time().realtime);
  engine.GetSystem<ServiceClockSystem>();
}

void ServiceClock::Register(ServiceThread* thread) {
  Registry& r = Threads();
  std::lock_guard lock(r.mutex);
  r.ListOf(thread).push_back(thread);
  r.anyFreeRunning.store(!r.freeRunning.empty(), std::memory_order_release);
  dueChanges.fetch_add(1);
}

void ServiceClock::Unregister(ServiceThread* thread) {
  Registry& r = Threads();
  std::lock_guard lock(r.mutex);
  std::erase(r.ListOf(thread), thread);
  r.anyFreeRunning.store(!r.freeRunning.empty(), std::memory_order_release);
  dueChanges.fetch_add(1);
}

void ServiceClock::NoteDueChanged() {
  dueChanges.fetch_add(1);
}
