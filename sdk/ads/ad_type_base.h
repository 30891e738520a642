#pragma once
// The base of the ad units. The ads manager owns each unit through a
// shared_ptr; callbacks and delayed loads hold a reference too, so a unit
// stays valid until the last of them has run, also after Dispose.

#include <memory>

namespace Brindlo {

class AdTypeBase : public std::enable_shared_from_this<AdTypeBase> {
 public:
  virtual ~AdTypeBase() = default;
  /// The unit can show an ad now (main thread).
  virtual bool IsReady() = 0;
  /// Starts a show; true when one was started (main thread).
  virtual bool Show() = 0;
  /// Unsubscribes and releases the unit (main thread).
  virtual void Dispose() = 0;

 protected:
  template <class T>
  std::shared_ptr<T> Self() {
    return std::static_pointer_cast<T>(shared_from_this());
  }
  /// A distinct identity for the k-th handler this unit subscribes, so that
  /// it can be removed again.
  const void* HandlerKey(int k) const { return reinterpret_cast<const char*>(this) + k; }

  /// Adds Method of this unit (of type T) to event as handler number k. The
  /// subscription holds a reference to the unit until Unsubscribe.
  template <auto Method, class T, class E>
  void Subscribe(E& event, int k) {
    event.Add(typename E::Handler(HandlerKey(k), [self = Self<T>()](const auto&... args) {
      (self.get()->*Method)(args...);
    }));
  }
  /// Removes handler number k from event, if it is there.
  template <class E>
  void Unsubscribe(E& event, int k) {
    event.Remove(typename E::Handler(HandlerKey(k), {}));
  }
};

}  // namespace Brindlo
