/*
 * Runs dependency checks on a service thread started on demand and writes events to a store opened
 * on demand. Both live in one process-wide ServiceState under two separate mutexes that no
 * function here holds together, so a slow store write does not hold up a check. Checks and posted
 * work go through Thread, while Record writes on the caller's own thread. After Shutdown the store
 * is empty until the next Configure gives it a path.
 */
#include "platform/analytics/analytics_service.h"

#include <chrono>
#include <memory>
#include <mutex>

#include "engine/log/log.h"
#include "engine/store/store_on_first_use.h"
#include "platform/analytics/analytics_event_store.h"
#include "platform/services/process_singleton.h"
#include "platform/services/thread_label.h"

namespace {

struct ServiceState {
  std::mutex mutex;  // the configuration and the thread
  AnalyticsServiceConfig config;
  std::unique_ptr<ServiceThread> thread;
  bool stopping = false;  // Shutdown is joining the thread: start no other

  std::mutex storeMutex;  // the store and its warning flag
  StoreOnFirstUse<AnalyticsEventStore> store;
  bool warnedNoStore = false;
};

ServiceState& State() {
  return ProcessSingleton<ServiceState>::Get();
}

/// The service's thread, started on first use; null while shutting down.
/// Under State().mutex.
ServiceThread* Thread(ServiceState& state) {
  if (!state.thread && !state.stopping) {
    state.thread = std::make_unique<ServiceThread>("analytics", state.config.mode);
  }
  return state.thread.get();
}

double NowSeconds() {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

namespace AnalyticsService {

void Configure(AnalyticsServiceConfig config) {
  // The old thread has to be gone before the new configuration goes in, since the mode is read
  // only when a thread is created.
  Shutdown();
  ServiceState& state = State();
  {
    std::lock_guard lock(state.storeMutex);
    state.store = config.dataDirectory.empty()
                      ? StoreOnFirstUse<AnalyticsEventStore>()
                      : StoreOnFirstUse<AnalyticsEventStore>(config.dataDirectory /
                                                             AnalyticsEventStore::FileName);
    state.warnedNoStore = false;
  }
  std::lock_guard lock(state.mutex);
  state.config = std::move(config);
}

void Shutdown() {
  ServiceState& state = State();
  // The thread is moved out under the lock but joined outside it: a task still running may call
  // RunOnWorker, which needs the same mutex, and joining with it held would deadlock. Meanwhile
  // the stopping flag makes Thread return null, so such a task cannot start a second thread.
  std::unique_ptr<ServiceThread> thread;
  {
    std::lock_guard lock(state.mutex);
    thread = std::move(state.thread);
    state.stopping = true;
  }
  thread.reset();  // joins; pending tasks are dropped
  {
    std::lock_guard lock(state.mutex);
    state.stopping = false;
  }
  std::lock_guard lock(state.storeMutex);
  state.store = {};
}

void OpenStore() {
  ServiceState& state = State();
  std::lock_guard lock(state.storeMutex);
  state.store.Get();
}

DependencyCheck StartDependencyCheck() {
  ServiceState& state = State();
  DependencyCheck check = DependencyCheck::Pending();
  std::lock_guard lock(state.mutex);
  const AnalyticsProfile profile = state.config.profile;
  ServiceThread* thread = Thread(state);
  if (thread == nullptr) return check;  // shutting down: it never completes
  // The task holds its own copies of the check and the profile, so a later change of configuration
  // cannot alter its outcome.
  thread->PostAfter(profile.checkDelaySeconds, [check, profile] {
    if (profile.checkError) {
      check.Fail(*profile.checkError);
    } else {
      check.Complete(profile.dependencyStatus);
    }
  });
  return check;
}

void RunOnWorker(std::function<void()> work) {
  ServiceState& state = State();
  std::lock_guard lock(state.mutex);
  // While Shutdown is joining, there is no thread and the work is dropped without a log line.
  if (ServiceThread* thread = Thread(state)) thread->Post(std::move(work));
}

void Record(std::string_view name, std::optional<std::vector<AnalyticsParameter>> parameters) {
  AnalyticsEventRecord event;
  // Time and label are taken before the lock, so waiting for another writer does not shift the
  // event's time.
  event.time = NowSeconds();
  event.thread = CurrentThreadLabel();
  event.name = std::string(name);
  event.parameters = std::move(parameters);
  ServiceState& state = State();
  std::lock_guard lock(state.storeMutex);
  if (AnalyticsEventStore* store = state.store.Get()) {
    store->Append(event);
  } else if (!state.warnedNoStore) {
    // Stays set until the next Configure, so many events without a store log one line.
    state.warnedNoStore = true;
    Debug::LogWarning("analytics: no data directory; events are not stored");
  }
}

std::filesystem::path StorePath() {
  ServiceState& state = State();
  std::lock_guard lock(state.storeMutex);
  AnalyticsEventStore* store = state.store.Get();
  return store && store->IsOpen() ? store->Path() : std::filesystem::path();
}

}  // namespace AnalyticsService
