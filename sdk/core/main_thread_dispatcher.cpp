/*
 * Queues actions from any thread and runs them in order on the main thread. Enqueue appends under
 * the lock and raises _queued; Update tests that flag first and takes the lock only when work may
 * be waiting. The registration is a pointer plus life tokens, which Instance, Awake and OnDestroy
 * use to keep one live dispatcher registered.
 */
#include "sdk/core/main_thread_dispatcher.h"

#include <exception>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/log/log.h"

namespace Brindlo {

std::atomic<MainThreadDispatcher*> MainThreadDispatcher::_instance{nullptr};
AtomicSharedPtr<const MainThreadDispatcher::Lives> MainThreadDispatcher::_instanceLives;

bool MainThreadDispatcher::IsLive(const MainThreadDispatcher* dispatcher) {
  // Compares addresses only; the dispatcher is never dereferenced here, as it may already be
  // freed.
  if (!dispatcher || dispatcher != _instance.load(std::memory_order_acquire)) return false;
  std::shared_ptr<const Lives> lives = _instanceLives.load();
  return lives && lives->component->alive && lives->object->alive;
}

MainThreadDispatcher* MainThreadDispatcher::Instance() {
  MainThreadDispatcher* registered = _instance.load(std::memory_order_acquire);
  if (IsLive(registered)) return registered;

  GameObject& object = GameObject::Create(ObjectName);
  // Awake runs inside AddComponent and finds no live registration, so the new
  // dispatcher stays.
  auto& dispatcher = object.AddComponent<MainThreadDispatcher>();
  // The tokens go in before the pointer is released, so a thread that sees the new pointer also
  // finds its tokens.
  _instanceLives.store(std::make_shared<const Lives>(Lives{dispatcher.Life(), object.Life()}));
  _instance.store(&dispatcher, std::memory_order_release);
  DontDestroyOnLoad(object);
  return &dispatcher;
}

void MainThreadDispatcher::Enqueue(std::function<void()> action) {
  std::lock_guard lock(_lock);
  _commands.push_back(std::move(action));
  _queued.store(true, std::memory_order_release);
}

void MainThreadDispatcher::EnqueueRoutine(Routine routine) {
  // std::function needs a copyable callable; the routine is move-only.
  auto held = std::make_shared<Routine>(std::move(routine));
  Enqueue([this, held] { StartRoutine(std::move(*held)); });
}

void MainThreadDispatcher::Awake() {
  MainThreadDispatcher* registered = _instance.load(std::memory_order_acquire);
  if (registered != this && IsLive(registered)) Destroy(gameObject());
}

void MainThreadDispatcher::Update() {
  if (!_queued.load(std::memory_order_acquire)) return;
  std::lock_guard lock(_lock);
  while (!_commands.empty()) {
    // Taken off the queue before it runs, so an action that throws is not repeated. With A, B and
    // C queued and B throwing, A has run, B is dropped and C waits for the next frame, because the
    // early return leaves _queued true.
    std::function<void()> action = std::move(_commands.front());
    _commands.pop_front();
    try {
      action();
    } catch (const std::exception& e) {
      // The failed action is gone; what is still queued runs next frame.
      Debug::LogException(std::string("MainThreadDispatcher: action threw: ") + e.what());
      return;
    } catch (...) {
      Debug::LogException("MainThreadDispatcher: action threw an unknown exception");
      return;
    }
  }
  _queued.store(false, std::memory_order_relaxed);
}

void MainThreadDispatcher::OnDestroy() {
  // A failed exchange overwrites its expected value, hence the local copy; another dispatcher's
  // registration is left alone.
  MainThreadDispatcher* self = this;
  _instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
  std::lock_guard lock(_lock);
  _commands.clear();
  _queued.store(false, std::memory_order_relaxed);
}

int MainThreadDispatcher::PendingCount() {
  std::lock_guard lock(_lock);
  return static_cast<int>(_commands.size());
}

}  // namespace Brindlo
