#pragma once
// Calls held back until a start-up completes, and the guard that sends each
// of them exactly once.
//
// The list is a lock-free stack of calls with a closed mark. Defer pushes a
// call by compare-and-swap unless the list is closed; ReplayAndClose takes the
// whole stack by compare-and-swap, runs it oldest first, and repeats until it
// finds the stack empty, which it then swaps for the closed mark. So a call
// either lands in the list before the swap that closes it (and is run by the
// replay, after every call deferred before it) or sees the list closed and is
// made by its caller after the replay has finished: never both, never
// neither, and in the order the calls were made.
//
// Threads: any number of threads may Defer; one thread replays.

#include <atomic>
#include <functional>

namespace Brindlo {

class DeferredCalls {
 public:
  using Call = std::function<void()>;

  DeferredCalls() = default;
  ~DeferredCalls();
  DeferredCalls(const DeferredCalls&) = delete;
  DeferredCalls& operator=(const DeferredCalls&) = delete;

  /// Holds call for the replay and returns true; returns false, without
  /// keeping it, once the list is closed: the caller then makes the call.
  bool Defer(Call call);
  /// Runs every held call oldest first, also those deferred while it runs,
  /// then closes the list. Returns the number of calls run; 0 when the list
  /// was already closed.
  int ReplayAndClose();
  /// True once ReplayAndClose has finished.
  bool IsClosed() const;
  /// Drops the held calls and opens the list again, as new. Only while no
  /// thread defers or replays.
  void Reopen();

 private:
  struct Node {
    Call call;
    Node* next = nullptr;
  };
  static Node* Closed();
  std::atomic<Node*> head_{nullptr};
};

}  // namespace Brindlo
