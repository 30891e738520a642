#pragma once
// The one object of a type that a stand-in keeps for the whole process.
//
// It is made on first use and never destroyed: vendor threads may still be
// running while the process ends, and their tasks refer to the object.
//
// Threads: any thread may call. The first use that finds no object makes it
// under the creation lock; later uses read it without locking.

#include <atomic>
#include <mutex>

template <class T>
class ProcessSingleton {
 public:
  /// The object, made with `new T()` on first use.
  static T& Get() {
    return Get([] { return new T(); });
  }

  /// The object; make() (returning a new T*) builds it on first use.
  template <class Make>
  static T& Get(Make make) {
    if (T* object = current_.load(std::memory_order_acquire)) return *object;
    std::lock_guard lock(creation_);
    return MakeIfMissing(make);
  }

  /// Builds the object with make(), or passes the existing one to change(T&);
  /// either runs under the creation lock, so a first use elsewhere waits.
  template <class Make, class Change>
  static T& MakeOrChange(Make make, Change change) {
    std::lock_guard lock(creation_);
    if (T* object = current_.load(std::memory_order_relaxed)) {
      change(*object);
      return *object;
    }
    return MakeIfMissing(make);
  }

 private:
  template <class Make>
  static T& MakeIfMissing(Make& make) {  // under creation_
    T* object = current_.load(std::memory_order_relaxed);
    if (!object) {
      object = make();
      current_.store(object, std::memory_order_release);
    }
    return *object;
  }

  static inline std::atomic<T*> current_{nullptr};
  static inline std::mutex creation_;
};
