#pragma once
// Runs actions handed over from other threads on the main thread, once per
// frame. It lives on a scene object named "BrindloMainThreadDispatcher" that
// survives scene changes; it can also start routines on that object.
//
// Threads: Instance() must first be called on the main thread (it creates the
// object); afterwards any thread may call it to reach the registered
// dispatcher. Enqueue and EnqueueRoutine may be called from any thread. The
// drain runs in Update on the main thread and holds the queue's lock while
// the actions run; the lock is re-entrant, so an action may enqueue more work,
// which runs in the same drain. Another thread that enqueues during a drain
// waits until it has finished.
//
// Lifetime: a dispatcher reached from another thread stays valid until its
// object is destroyed; the dispatcher is destroyed only if game code destroys
// its object.

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "engine/core/atomic_shared_ptr.h"
#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace Brindlo {

class MainThreadDispatcher : public Component {
 public:
  static constexpr const char* ObjectName = "BrindloMainThreadDispatcher";

  /// The registered dispatcher; creates its object on first use (main thread).
  static MainThreadDispatcher* Instance();

  /// Appends an action; it runs in the next drain on the main thread.
  void Enqueue(std::function<void()> action);
  /// Appends an action that starts the routine on this dispatcher's object.
  void EnqueueRoutine(Routine routine);

  /// A second dispatcher destroys its own object while one is registered.
  void Awake() override;
  /// Drains the queue.
  void Update() override;
  /// Clears the registration when this is the registered dispatcher.
  void OnDestroy() override;

  /// Number of actions waiting (for the debug window and tests).
  int PendingCount();

 private:
  // The fixtures' reset entry (sdk/bootstrap/sdk_state_reset.h).
  friend void ResetSdkState();
  static bool IsLive(const MainThreadDispatcher* dispatcher);
  static std::atomic<MainThreadDispatcher*> _instance;
  // The life tokens of the registered dispatcher and its object: read
  // instead of the dispatcher itself, which an ended engine has freed.
  struct Lives {
    std::shared_ptr<ObjectLife> component, object;
  };
  static AtomicSharedPtr<const Lives> _instanceLives;

  std::recursive_mutex _lock;
  std::deque<std::function<void()>> _commands;
  // Whether _commands may hold actions: a frame with none takes no lock.
  std::atomic<bool> _queued{false};
};

}  // namespace Brindlo
