#pragma once
// Engine objects and handles. A Handle reads as empty once its object has been
// destroyed, so "if it has not been destroyed" is `if (handle)`. Main thread only.

#include <memory>

/// Shared between an object and its handles; cleared when the object is destroyed.
struct ObjectLife {
  bool alive = true;
};

/// Base of scene objects and components: owns the life token that handles watch.
class Object {
 public:
  Object() : life_(std::make_shared<ObjectLife>()) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  /// False from the moment Destroy is called on it.
  bool IsAlive() const { return life_->alive; }
  const std::shared_ptr<ObjectLife>& Life() const { return life_; }

 protected:
  void MarkDestroyed() { life_->alive = false; }

 private:
  std::shared_ptr<ObjectLife> life_;
};

/// A reference to a scene object or component that reads as empty once the
/// object is destroyed. Copyable; never owns the object.
template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* object) : ptr_(object), life_(object ? object->Life() : nullptr) {}
  Handle(T& object) : Handle(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Handle(const Handle<U>& other) : Handle(other.Get()) {}

  T* Get() const { return life_ && life_->alive ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Handle& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() {
    ptr_ = nullptr;
    life_.reset();
  }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<ObjectLife> life_;
};
