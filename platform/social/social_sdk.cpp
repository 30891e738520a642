/*
 * Simulates an SDK whose initialisation ends later through a callback. Init queues a PendingInit
 * with its due time, SocialSystem takes out the due ones in BeforeUpdate, and Complete sets the
 * initialised flag, unless the profile says it fails, and runs the callback. They share one
 * SocialState: its mutex guards the profile and the queue, while atomics hold the flags and
 * counters.
 */
#include "platform/social/social_sdk.h"

#include <atomic>
#include <mutex>
#include <vector>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/services/process_singleton.h"

namespace {

struct PendingInit {
  double due;  // RealtimeSinceStartup
  std::function<void()> onComplete;
};

struct SocialState {
  std::mutex mutex;
  SocialProfile profile;
  std::atomic<bool> initialized{false};
  std::atomic<int> activations{0};
  std::atomic<int> inits{0};
  std::vector<PendingInit> pending;
  // !pending.empty(), for a frame to look without the lock.
  std::atomic<bool> anyPending{false};
};

SocialState& State() {
  return ProcessSingleton<SocialState>::Get();
}

void Complete(std::function<void()>& onComplete) {
  SocialState& s = State();
  bool fails;
  {
    // The lock ends before onComplete runs, so the callback may call Profile, Init or Configure,
    // which lock the same non-recursive mutex.
    std::lock_guard lock(s.mutex);
    fails = s.profile.initFails;
  }
  if (!fails) s.initialized = true;
  if (onComplete) onComplete();
}

// Delivers the completions that are due, from the frame loop.
class SocialSystem : public EngineSystem {
 public:
  SystemPhase Phase() const override { return SystemPhase::PlatformCallbacks; }
  void BeforeUpdate() override {
    SocialState& s = State();
    if (!s.anyPending.load(std::memory_order_acquire)) return;
    // Due entries are moved out and run after the lock is released; a callback that calls Init
    // then appends to s.pending without disturbing either loop.
    std::vector<PendingInit> due;
    {
      std::lock_guard lock(s.mutex);
      double now = Time::RealtimeSinceStartup();
      for (auto it = s.pending.begin(); it != s.pending.end();) {
        // The small slack lets an entry that misses now only by rounding complete in this frame.
        if (it->due <= now + 1e-9) {
          due.push_back(std::move(*it));
          it = s.pending.erase(it);
        } else {
          ++it;
        }
      }
      s.anyPending.store(!s.pending.empty(), std::memory_order_relaxed);
    }
    for (PendingInit& p : due) Complete(p.onComplete);
  }
};

}  // namespace

void SocialSdk::Configure(SocialProfile profile) {
  SocialState& s = State();
  std::lock_guard lock(s.mutex);
  s.profile = profile;
  // Completions still queued are dropped, and their callbacks do not run.
  s.pending.clear();
  s.anyPending.store(false, std::memory_order_relaxed);
  s.initialized = false;
  s.activations = 0;
  s.inits = 0;
}

SocialProfile SocialSdk::Profile() {
  SocialState& s = State();
  std::lock_guard lock(s.mutex);
  return s.profile;
}

bool SocialSdk::IsInitialized() {
  return State().initialized;
}

void SocialSdk::Init(std::function<void()> onInitComplete) {
  SocialState& s = State();
  SocialProfile profile = Profile();
  if (profile.initThrows) {
    throw std::runtime_error("social: the SDK is not set up in this build (no app ID)");
  }
  // Counted after the initThrows check, so an Init that throws leaves InitCount unchanged.
  ++s.inits;
  // Without an engine no frame would deliver the completion, so it runs inside this call and
  // initDelaySeconds is not waited for.
  if (!Engine::Exists()) {
    Complete(onInitComplete);
    return;
  }
  Engine::Get().GetSystem<SocialSystem>();
  std::lock_guard lock(s.mutex);
  s.pending.push_back(
      {Time::RealtimeSinceStartup() + profile.initDelaySeconds, std::move(onInitComplete)});
  s.anyPending.store(true, std::memory_order_release);
}

void SocialSdk::ActivateApp() {
  if (!IsInitialized()) {
    Debug::LogWarning("social: app activation ignored, the SDK is not initialised");
    return;
  }
  ++State().activations;
}

int SocialSdk::ActivationCount() {
  return State().activations;
}

int SocialSdk::InitCount() {
  return State().inits;
}
