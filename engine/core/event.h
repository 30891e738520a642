#pragma once
// Static events: multicast lists of actions. The list is immutable and is
// swapped by atomic compare-and-swap, so any thread may add, remove or invoke
// at any time without a lock; an invocation runs the handlers of the list as
// it was when the invocation began. Actions are compared by identity (the
// same function, or the same member function of the same object), so
// "remove, then add again" leaves exactly one subscription.

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/atomic_shared_ptr.h"

template <class... Args>
class Action {
 public:
  Action() = default;
  /// A free (or static member) function; its address is its identity.
  Action(void (*fn)(Args...))
      : call_([fn](Args... a) { fn(a...); }), key_(reinterpret_cast<const void*>(fn)) {}
  /// Any callable, identified by an explicit key (the same key = the same action).
  Action(const void* key, std::function<void(Args...)> fn) : call_(std::move(fn)), key_(key) {}

  /// A member function of target: the pair is the identity.
  template <auto Method, class T>
  static Action Of(T* target) {
    Action a;
    a.call_ = [target](Args... args) { (target->*Method)(args...); };
    a.key_ = target;
    a.method_ = &MethodTag<Method>::tag;
    return a;
  }

  void operator()(Args... args) const {
    if (call_) call_(args...);
  }
  explicit operator bool() const { return static_cast<bool>(call_); }
  bool operator==(const Action& o) const { return key_ == o.key_ && method_ == o.method_; }

 private:
  template <auto Method>
  struct MethodTag {
    static inline const char tag = 0;
  };
  std::function<void(Args...)> call_;
  const void* key_ = nullptr;
  const void* method_ = nullptr;
};

template <class... Args>
class Event {
 public:
  using Handler = Action<Args...>;
  using List = std::vector<Handler>;

  Event() : list_(std::make_shared<const List>()) {}

  void Add(Handler handler) {
    Update([&](List& l) { l.push_back(handler); });
  }
  /// Removes the last subscription equal to handler, if any.
  void Remove(const Handler& handler) {
    Update([&](List& l) {
      for (auto it = l.rbegin(); it != l.rend(); ++it)
        if (*it == handler) {
          l.erase(std::next(it).base());
          return;
        }
    });
  }
  Event& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  Event& operator-=(const Handler& h) {
    Remove(h);
    return *this;
  }
  void Invoke(Args... args) const {
    std::shared_ptr<const List> snapshot = list_.load();
    for (const Handler& h : *snapshot) h(args...);
  }
  /// Runs the handlers once and empties the list (a one-shot event).
  void InvokeOnce(Args... args) {
    std::shared_ptr<const List> taken = list_.exchange(std::make_shared<const List>());
    for (const Handler& h : *taken) h(args...);
  }
  int Count() const { return static_cast<int>(list_.load()->size()); }
  bool Empty() const { return list_.load()->empty(); }
  void Clear() { list_.store(std::make_shared<const List>()); }

 private:
  template <class F>
  void Update(F change) {
    std::shared_ptr<const List> old = list_.load();
    for (;;) {
      auto next = std::make_shared<List>(*old);
      change(*next);
      std::shared_ptr<const List> replacement = std::move(next);
      if (list_.compare_exchange_weak(old, replacement)) return;
    }
  }
  AtomicSharedPtr<const List> list_;
};

/// An event of argument-less actions.
using StaticEvent = Event<>;
