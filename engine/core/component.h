#pragma once
// Components: behaviour attached to a scene object. The engine calls the
// lifecycle handlers on the main thread:
//   Awake      once, when the object is first active in the hierarchy
//   OnEnable   each time the component becomes active and enabled
//   OnDisable  each time it stops being active and enabled
//   Start      once, before the first Update after the first OnEnable
//   FixedUpdate / Update / LateUpdate    each physics step / frame
// The engine calls FixedUpdate, Update and LateUpdate only on components that
// override them: a component made through AddComponent<T> or the component
// registry never enters the lists of the calls its type does not declare, and
// the defaults below tell the engine at their first call for any other, which
// then leaves that call's list. An override must not call the default.
//   OnTriggerEnter / OnTriggerExit / OnCollisionEnter    on contacts
//   OnDestroy  when the deferred destroy happens at the end of the frame
//   OnApplicationPause  when the app is paused (focus lost, minimised) or
//              resumed, on every active and enabled component

#include <concepts>
#include <string_view>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

class GameObject;
class Transform;

/// What a contact handler is told about the other side. The pointers are
/// valid for the duration of the call only.
struct ContactInfo {
  /// The object of the contact: the other rigid body's object, or the other
  /// collider's object when that collider has no rigid body.
  GameObject* gameObject = nullptr;
  /// The object that carries the other collider itself.
  GameObject* collider = nullptr;
  /// Contact point and normal in world space (zero for triggers).
  Vec3 point, normal;
  /// Velocity of the other side relative to this one at the contact.
  Vec3 relativeVelocity;
};

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  /// Shorthand for gameObject().tag comparisons.
  bool CompareTag(std::string_view tag) const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  /// Enabled and its object active in the hierarchy.
  bool isActiveAndEnabled() const { return enableCalled_; }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void Start() {}
  virtual void FixedUpdate() { defaultCalls_ |= kFixedUpdateCall; }
  virtual void Update() { defaultCalls_ |= kUpdateCall; }
  virtual void LateUpdate() { defaultCalls_ |= kLateUpdateCall; }
  virtual void OnTriggerEnter(const ContactInfo&) {}
  virtual void OnTriggerExit(const ContactInfo&) {}
  virtual void OnCollisionEnter(const ContactInfo&) {}
  virtual void OnDestroy() {}
  /// paused is true when the app goes to the background, false when it comes back.
  virtual void OnApplicationPause(bool /*paused*/) {}

  /// Starts a routine hosted by this component; its first step runs inside
  /// this call. A routine on an inactive host is not started (warning line).
  RoutineId StartRoutine(Routine routine);
  /// Same, registered under a name that StopRoutines can stop.
  RoutineId StartRoutine(std::string_view name, Routine routine);
  /// Stops every routine started under this name on this component.
  void StopRoutines(std::string_view name);
  void StopRoutine(RoutineId id);
  void StopAllRoutines();
  /// Number of this component's routines still running (for tests and the HUD).
  int RunningRoutineCount() const;

  template <class T>
  T* GetComponent() const;

  /// Notes on a component just made which per-frame calls its type T leaves
  /// to the defaults, as T's declarations show (an override that cannot be
  /// seen from here counts as one).
  template <class T>
  static void NoteInheritedCalls(T& made) {
    static_cast<Component&>(made).defaultCalls_ |= InheritedCalls<T>();
  }

 private:
  friend class GameObject;
  friend class Engine;
  static constexpr unsigned char kFixedUpdateCall = 1, kUpdateCall = 2, kLateUpdateCall = 4;
  /// The calls T does not declare: &T::Update names Component's own then.
  template <class T>
  static constexpr unsigned char InheritedCalls() {
    using Call = void (Component::*)();
    unsigned char calls = 0;
    if constexpr (requires {
                    { &T::FixedUpdate } -> std::same_as<Call>;
                  })
      calls |= kFixedUpdateCall;
    if constexpr (requires {
                    { &T::Update } -> std::same_as<Call>;
                  })
      calls |= kUpdateCall;
    if constexpr (requires {
                    { &T::LateUpdate } -> std::same_as<Call>;
                  })
      calls |= kLateUpdateCall;
    return calls;
  }
  GameObject* gameObject_ = nullptr;
  /// The per-frame calls found not overridden (kFixedUpdateCall...).
  unsigned char defaultCalls_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  /// Where the component sits in the engine's FixedUpdate, Update and
  /// LateUpdate lists (-1: not in that list).
  int callSlots_[3] = {-1, -1, -1};
  /// Sets enableCalled_ and tells the engine's per-frame lists.
  void SetEnableCalled(bool called);
  bool startQueued_ = false;
  bool destroyQueued_ = false;
  bool isBehaviour_ = true;  // false for Transform: never in the update lists
};

#include "engine/core/game_object.h"
