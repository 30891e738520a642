#pragma once
// The engine: scenes, the clock and the frame loop. One engine is current at
// a time (tests make one per test). Everything here runs on the main thread.
//
// One frame, in this order:
//   physics phase: while game time allows a step: FixedUpdate, the systems'
//     FixedStep (Box2D step and contact callbacks), routines waiting for a step
//   Start of new components; the systems' BeforeUpdate (pointer input)
//   Update; routines waiting for a frame or for time; the systems' AfterRoutines
//   (tweens); LateUpdate (cameras); deferred destroys; the systems' EndOfFrame

#include <concepts>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/system_phase.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"

/// A module's per-frame work (physics, input, tweens). Made on first use by
/// Engine::GetSystem and owned by the engine.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  /// Where this system's hooks run among the others' (system_phase.h).
  virtual SystemPhase Phase() const { return SystemPhase::Default; }
  virtual void FixedStep(float /*dt*/) {}
  virtual void BeforeUpdate() {}
  virtual void AfterRoutines() {}
  virtual void EndOfFrame() {}
  /// Called for every component just before its OnDestroy.
  virtual void OnComponentDestroyed(Component&) {}

 private:
  friend class Engine;
  /// The hooks the engine calls on this system (Engine::SystemHook bits).
  unsigned char hooks_ = 0xff;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The current engine. There must be one.
  static Engine& Get();
  static bool Exists();

  // Scenes
  /// The scene new root objects go to; made on first use.
  Scene& ActiveScene();
  void SetActiveScene(Scene& scene);
  /// Attaches a built scene (activating its objects) and returns it.
  Scene& AttachScene(std::unique_ptr<Scene> scene, bool makeActive = true);
  /// Destroys every object of the scene and drops it.
  void UnloadScene(Scene& scene);
  /// Where DontDestroyOnLoad moves objects.
  Scene& PersistentScene();
  const std::vector<std::unique_ptr<Scene>>& Scenes() const { return scenes_; }
  /// The object at a path from a root of any attached scene, or null.
  GameObject* Find(std::string_view path) const;

  // The clock
  /// Runs one frame that took realDelta seconds of real time.
  void Frame(double realDelta);
  /// Runs frames of dt until seconds of real time have passed.
  void RunFor(double seconds, double dt = 1.0 / 60.0);
  /// True while Frame runs (inside any phase of it).
  bool InFrame() const { return inFrame_; }
  TimeState& time() { return time_; }
  const TimeState& time() const { return time_; }
  int targetFrameRate = -1;

  /// The engine's system of type T, made on first use. One made while a
  /// frame runs gets its hooks from the next phase of that frame on.
  template <class T>
  T& GetSystem() {
    if (T* found = FindSystem<T>()) return *found;
    auto owned = std::make_unique<T>();
    T& ref = *owned;
    static_cast<EngineSystem&>(ref).hooks_ = DeclaredHooks<T>();
    AddSystem(std::move(owned), SystemTypeIndex<T>());
    return ref;
  }
  /// The engine's system of exactly type T, or null: one table read.
  template <class T>
  T* FindSystem() const {
    const std::size_t index = SystemTypeIndex<T>();
    return index < systemsByType_.size() ? static_cast<T*>(systemsByType_[index]) : nullptr;
  }

  /// Runs fn once per process just before the first scene of the process
  /// starts loading (or at once if that moment has passed). Main thread.
  static void RunBeforeFirstSceneLoad(std::function<void()> fn);
  /// Runs fn once per process after the first scene of the process has been
  /// attached (or at once if that has happened already).
  static void RunAfterFirstSceneLoad(std::function<void()> fn);
  /// Forgets the first scene and drops the calls still waiting for one, so
  /// the next scene loaded counts as the first: for a process that starts
  /// over (test fixtures), whose layers then register their start-up calls
  /// again.
  static void ForgetFirstSceneLoad();
  /// Called on the main thread by whoever is about to load a scene (the scene
  /// manager, the game session); the first call runs the before-first-scene
  /// calls. NotifySceneLoaded makes it if nobody has.
  static void NotifySceneLoading();
  /// Called by the scene loader when a scene has finished loading.
  void NotifySceneLoaded(Scene& scene);

  // The app's pause state
  /// Tells every active and enabled component (OnApplicationPause) that the
  /// app was paused (true) or resumed (false); nothing when the state does
  /// not change. The window calls it on focus loss and minimising, headless
  /// runs at a scripted moment.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return applicationPaused_; }

  // Routines (used by Component)
  RoutineId StartRoutine(Component& host, std::string_view name, Routine routine);
  void StopRoutines(const Component& host, std::string_view name);
  void StopRoutine(const Component& host, RoutineId id);
  void StopAllRoutines(const Component& host);
  int RunningRoutineCount(const Component& host) const;

  // Lifecycle bookkeeping (used by GameObject and Component)
  void RegisterBehaviour(Component& c);
  /// The component was started, enabled or disabled: its per-frame lists learn it.
  void NoteCallState(Component& c);
  void QueueStart(Component& c);
  void QueueDestroy(GameObject& o);
  void QueueDestroy(Component& c);
  void KeepAcrossScenes(GameObject& o);

 private:
  /// A started routine. Entries are kept in a pool and reused; waiting
  /// lists name an entry with its id, so a list item of an ended routine
  /// (even one whose entry was reused) is recognised and dropped.
  /// What a resume reads comes first; one cache line each.
  struct alignas(64) RoutineEntry {
    RoutineId id = 0;
    Routine::Handle handle;
    bool running = false;
    bool stopped = false;
    const Component* host = nullptr;
    std::string name;
    bool done() const { return !handle; }
  };
  struct WaitingRoutine {
    RoutineEntry* entry;
    RoutineId id;
    bool Live() const { return entry->id == id && !entry->done() && !entry->stopped; }
    /// The frame or physics step in which the wait began (Live ones only).
    std::int64_t Tick() const { return entry->handle.promise().waitTick; }
  };
  /// A routine waiting until a time; the lists of these are min-heaps.
  struct TimedRoutine {
    double until;
    WaitingRoutine routine;
  };
  RoutineEntry& NewEntry();
  /// Puts a routine that has just suspended on the list of what it waits for.
  void Enqueue(RoutineEntry& entry);
  /// Routines waiting for a frame or a physics step, in the order they began
  /// to wait; sorted tells whether that is also the order they were started.
  struct WaitingList {
    std::vector<WaitingRoutine> items;
    bool sorted = true;
    /// The frame or step in which the newest item began to wait, and the
    /// first item of that tick: the ones before it waited since an earlier
    /// tick (ticks only grow along the list).
    std::int64_t newestTick = -1;
    std::size_t newestFrom = 0;
    [[gnu::always_inline]] void Add(RoutineEntry* entry, RoutineId id, std::int64_t tick) {
      sorted = sorted && (items.empty() || items.back().id < id);
      if (tick != newestTick) {
        newestTick = tick;
        newestFrom = items.size();
      }
      items.push_back({entry, id});
    }
    /// How many of the first items began to wait before tick.
    std::size_t WaitingSince(std::int64_t tick) const {
      return newestTick >= tick ? newestFrom : items.size();
    }
  };
  /// Appends the due routines of a timer heap to dueBatch_.
  void TakeDueTimers(std::vector<TimedRoutine>& timers, double now);
  /// The hooks of a system; a phase walks only the systems whose type declares its hook.
  enum SystemHook : unsigned char {
    kFixedStepHook = 1,
    kBeforeUpdateHook = 2,
    kAfterRoutinesHook = 4,
    kEndOfFrameHook = 8,
    kComponentDestroyedHook = 16,
  };
  static constexpr int kSystemHooks = 5;
  /// The hooks T declares (an override that cannot be seen from here counts
  /// as one); the others are EngineSystem's empty defaults, never worth a call.
  template <class T>
  static constexpr unsigned char DeclaredHooks() {
    using Plain = void (EngineSystem::*)();
    unsigned char hooks = 0;
    if constexpr (!requires {
                    { &T::FixedStep } -> std::same_as<void (EngineSystem::*)(float)>;
                  })
      hooks |= kFixedStepHook;
    if constexpr (!requires {
                    { &T::BeforeUpdate } -> std::same_as<Plain>;
                  })
      hooks |= kBeforeUpdateHook;
    if constexpr (!requires {
                    { &T::AfterRoutines } -> std::same_as<Plain>;
                  })
      hooks |= kAfterRoutinesHook;
    if constexpr (!requires {
                    { &T::EndOfFrame } -> std::same_as<Plain>;
                  })
      hooks |= kEndOfFrameHook;
    if constexpr (!requires {
                    {
                      &T::OnComponentDestroyed
                      } -> std::same_as<void (EngineSystem::*)(Component&)>;
                  })
      hooks |= kComponentDestroyedHook;
    return hooks;
  }
  /// A small number per system type, the same in every engine of the process.
  template <class T>
  static std::size_t SystemTypeIndex() {
    static const std::size_t index = NextSystemTypeIndex();
    return index;
  }
  static std::size_t NextSystemTypeIndex();
  void AddSystem(std::unique_ptr<EngineSystem> system, std::size_t typeIndex);
  /// The systems that a walk of hook calls, in phase order.
  const std::vector<EngineSystem*>& PhaseSystems(SystemHook hook);
  void RenewPhaseSystems();
  void PhysicsPhase();
  void StartPhase();
  void ResumeRoutines(RoutineWait kind);
  void Resume(RoutineEntry& entry);
  /// Resumes a routine of a due batch: true when it waits for `again` now
  /// (the batch keeps it in place), else it is put where its wait says.
  bool ResumeFromBatch(RoutineEntry& entry, RoutineWait again);
  /// Runs the routine to its next suspension; false when it ended or was stopped.
  bool RunStep(RoutineEntry& entry);
  void StopEntry(RoutineEntry& entry);
  void CompactRoutines();
  void DestroyPhase();
  void DestroyNow(GameObject& o);
  void CallOnDestroy(Component& c);
  /// Components in the order they woke, for one per-frame call; a slot is
  /// null once its component left (destroyed, or the call not overridden).
  /// ready mirrors, slot by slot, whether the component is started and
  /// enabled, so that a walk skips the waiting ones without touching them
  /// (most wait inactive: pooled effects, finished stages).
  struct CallList {
    std::vector<Component*> items;
    std::vector<unsigned char> ready;
    int index = 0;  // of this list in each component's callSlots_
    bool dirty = false;
    void Add(Component& c);
    void Remove(Component& c);
    void Compact();
  };
  template <void (Component::*Call)(), unsigned char Bit>
  static void CallEach(CallList& list);
  void CompactBehaviours();

  TimeState time_;
  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* persistentScene_ = nullptr;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  /// The systems by SystemTypeIndex (null where that type has none).
  std::vector<EngineSystem*> systemsByType_;
  // The systems a phase walks, one list per hook (index: the hook's bit):
  // copies of systems_ with those that declare the hook, renewed between
  // phases when a system was added, so that adding never disturbs a running walk.
  std::vector<EngineSystem*> phaseSystems_[kSystemHooks];
  bool systemsChanged_ = false;
  CallList fixedUpdates_, updates_, lateUpdates_;
  std::vector<Handle<Component>> startQueue_;
  std::vector<Handle<Component>> startBatch_;
  std::vector<GameObject*> destroyObjects_;
  std::vector<Component*> destroyComponents_;
  std::deque<RoutineEntry> entryPool_;
  std::vector<RoutineEntry*> freeEntries_;
  /// Every started routine not yet compacted away, in start order.
  std::vector<RoutineEntry*> routines_;
  // What the suspended routines wait for. Waiting routines cost nothing until
  // due: a frame looks at the heads of the timer heaps only.
  WaitingList frameWaiters_, stepWaiters_;
  std::vector<TimedRoutine> gameTimers_, realTimers_;
  std::vector<WaitingRoutine> dueBatch_;
  std::vector<TimedRoutine> heldTimers_;
  RoutineId nextRoutineId_ = 1;
  bool routinesDirty_ = false;
  bool inFrame_ = false;
  bool applicationPaused_ = false;
};
