#include "engine/core/engine.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>

#include "engine/log/log.h"

namespace {
Engine* current = nullptr;
// Time comparisons allow for the rounding of summed frame times.
constexpr double kTimeEpsilon = 1e-7;
// How far ahead a batch of due routines asks for their entries and frames.
constexpr std::size_t kEntryAhead = 8, kFrameAhead = 4;

struct FirstSceneHooks {
  std::vector<std::function<void()>> pending;
  bool fired = false;
};
FirstSceneHooks& Hooks() {
  static FirstSceneHooks hooks;
  return hooks;
}
// Orders the timer heaps: the earliest time on top, the earlier started
// first among equal times.
bool Later(const auto& a, const auto& b) {
  if (a.until != b.until) return a.until > b.until;
  return a.routine.id > b.routine.id;
}

FirstSceneHooks& BeforeHooks() {
  static FirstSceneHooks hooks;
  return hooks;
}

void AddHook(FirstSceneHooks& hooks, std::function<void()> fn) {
  if (hooks.fired) {
    fn();
    return;
  }
  hooks.pending.push_back(std::move(fn));
}

void FireHooks(FirstSceneHooks& hooks) {
  if (hooks.fired) return;
  hooks.fired = true;
  auto pending = std::move(hooks.pending);
  for (auto& fn : pending) fn();
}
}  // namespace

Engine::Engine() {
  assert(current == nullptr && "only one engine at a time");
  current = this;
  routine_detail::clock = &time_;
  int index = 0;
  for (CallList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
    list->index = index++;
    list->items.reserve(1024);
    list->ready.reserve(1024);
  }
  routines_.reserve(256);
  for (auto* list : {&frameWaiters_.items, &stepWaiters_.items, &dueBatch_}) list->reserve(256);
  for (auto* heap : {&gameTimers_, &realTimers_, &heldTimers_}) heap->reserve(256);
}

Engine::~Engine() {
  // Routine frames first: their locals may refer to objects.
  for (RoutineEntry* entry : routines_)
    if (entry->handle) entry->handle.destroy();
  routines_.clear();
  // Handles held past the engine (static ones) must read empty, not dangle.
  std::vector<GameObject*> stack;
  for (auto& scene : scenes_)
    for (int i = 0; i < scene->RootCount(); ++i) stack.push_back(&scene->Root(i));
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->MarkDestroyed();
    for (auto& c : g->components_) c->MarkDestroyed();
    for (auto& child : g->children_) stack.push_back(child.get());
  }
  scenes_.clear();
  for (auto& list : phaseSystems_) list.clear();
  systemsByType_.clear();
  systems_.clear();
  routine_detail::clock = nullptr;
  current = nullptr;
}

Engine& Engine::Get() {
  assert(current && "no engine");
  return *current;
}

bool Engine::Exists() {
  return current != nullptr;
}

// ---- scenes ---------------------------------------------------------------

Scene& Engine::ActiveScene() {
  if (!activeScene_) activeScene_ = &AttachScene(std::make_unique<Scene>("Scene"), true);
  return *activeScene_;
}

void Engine::SetActiveScene(Scene& scene) {
  activeScene_ = &scene;
}

Scene& Engine::AttachScene(std::unique_ptr<Scene> scene, bool makeActive) {
  Scene& ref = *scene;
  scenes_.push_back(std::move(scene));
  if (makeActive) {
    activeScene_ = &ref;
    time_.sceneLoadTime = time_.gameTime;
  }
  ref.SetAttached(true);
  return ref;
}

void Engine::UnloadScene(Scene& scene) {
  for (int i = 0; i < scene.RootCount(); ++i) QueueDestroy(scene.Root(i));
  DestroyPhase();
  std::erase_if(scenes_, [&](auto& s) { return s.get() == &scene; });
  if (activeScene_ == &scene) activeScene_ = nullptr;
  if (persistentScene_ == &scene) persistentScene_ = nullptr;
}

Scene& Engine::PersistentScene() {
  if (!persistentScene_) {
    persistentScene_ = &AttachScene(std::make_unique<Scene>("DontDestroyOnLoad"), false);
  }
  return *persistentScene_;
}

void Engine::KeepAcrossScenes(GameObject& object) {
  GameObject* root = &object;
  while (root->parent()) root = root->parent();
  Scene& persistent = PersistentScene();
  if (!root->scene() || root->scene() == &persistent) return;
  std::unique_ptr<GameObject> owned = root->scene()->TakeRoot(*root);
  if (owned) persistent.AddRoot(std::move(owned));
}

GameObject* Engine::Find(std::string_view path) const {
  for (auto& scene : scenes_)
    if (GameObject* found = scene->Find(path)) return found;
  return nullptr;
}

void Engine::RunBeforeFirstSceneLoad(std::function<void()> fn) {
  AddHook(BeforeHooks(), std::move(fn));
}

void Engine::RunAfterFirstSceneLoad(std::function<void()> fn) {
  AddHook(Hooks(), std::move(fn));
}

void Engine::NotifySceneLoading() {
  FireHooks(BeforeHooks());
}

void Engine::ForgetFirstSceneLoad() {
  FirstSceneHooks& hooks = Hooks();
  hooks.fired = false;
  hooks.pending.clear();
}

void Engine::NotifySceneLoaded(Scene&) {
  NotifySceneLoading();
  FireHooks(Hooks());
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == applicationPaused_) return;
  applicationPaused_ = paused;
  // Taken first: a handler may add, remove or destroy components.
  // Scene order, parents before children.
  std::vector<Handle<Component>> told;
  std::vector<GameObject*> stack;
  for (auto scene = scenes_.rbegin(); scene != scenes_.rend(); ++scene)
    for (int i = (*scene)->RootCount() - 1; i >= 0; --i) stack.push_back(&(*scene)->Root(i));
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    for (auto& c : g->components_)
      if (c->enableCalled_) told.emplace_back(c.get());
    for (auto child = g->children_.rbegin(); child != g->children_.rend(); ++child)
      stack.push_back(child->get());
  }
  for (const Handle<Component>& c : told)
    if (c && c->enableCalled_) c->OnApplicationPause(paused);
}

std::size_t Engine::NextSystemTypeIndex() {
  static std::size_t next = 0;
  return next++;
}

void Engine::AddSystem(std::unique_ptr<EngineSystem> system, std::size_t typeIndex) {
  if (typeIndex >= systemsByType_.size()) systemsByType_.resize(typeIndex + 1, nullptr);
  systemsByType_[typeIndex] = system.get();
  // Same phase: in the order they were made.
  auto at = std::upper_bound(systems_.begin(), systems_.end(), system->Phase(),
                             [](SystemPhase phase, auto& s) { return phase < s->Phase(); });
  systems_.insert(at, std::move(system));
  systemsChanged_ = true;
}

void Engine::RenewPhaseSystems() {
  for (int i = 0; i < kSystemHooks; ++i) {
    phaseSystems_[i].clear();
    for (auto& s : systems_)
      if (s->hooks_ & (1u << i)) phaseSystems_[i].push_back(s.get());
  }
  systemsChanged_ = false;
}

// Inline: five walks a frame ask for their list.
inline const std::vector<EngineSystem*>& Engine::PhaseSystems(SystemHook hook) {
  if (systemsChanged_) [[unlikely]]
    RenewPhaseSystems();
  return phaseSystems_[std::countr_zero(static_cast<unsigned>(hook))];
}

// ---- the frame loop -------------------------------------------------------

void Engine::Frame(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  time_.frameCount++;
  time_.realtime += realDelta;
  time_.unscaledDeltaTime = static_cast<float>(realDelta);
  double gameDelta =
      std::min(realDelta, static_cast<double>(time_.maximumDeltaTime)) * time_.timeScale;
  time_.deltaTime = static_cast<float>(gameDelta);
  time_.gameTime += gameDelta;
  time_.fixedAccumulator += gameDelta;
  inFrame_ = true;

  PhysicsPhase();
  StartPhase();
  for (EngineSystem* s : PhaseSystems(kBeforeUpdateHook)) s->BeforeUpdate();
  CallEach<&Component::Update, Component::kUpdateCall>(updates_);
  ResumeRoutines(RoutineWait::Frame);
  for (EngineSystem* s : PhaseSystems(kAfterRoutinesHook)) s->AfterRoutines();
  CallEach<&Component::LateUpdate, Component::kLateUpdateCall>(lateUpdates_);
  DestroyPhase();
  CompactRoutines();
  CompactBehaviours();
  for (EngineSystem* s : PhaseSystems(kEndOfFrameHook)) s->EndOfFrame();
  inFrame_ = false;
}

void Engine::RunFor(double seconds, double dt) {
  double end = time_.realtime + seconds - kTimeEpsilon;
  while (time_.realtime < end) Frame(dt);
}

void Engine::PhysicsPhase() {
  const double step = time_.fixedDeltaTime;
  if (step <= 0) return;
  while (time_.timeScale > 0 && time_.fixedAccumulator + kTimeEpsilon >= step) {
    time_.fixedAccumulator -= step;
    time_.fixedTime += step;
    time_.inFixedStep = true;
    CallEach<&Component::FixedUpdate, Component::kFixedUpdateCall>(fixedUpdates_);
    for (EngineSystem* s : PhaseSystems(kFixedStepHook)) s->FixedStep(static_cast<float>(step));
    time_.physicsStepCount++;
    ResumeRoutines(RoutineWait::PhysicsStep);
    time_.inFixedStep = false;
  }
  if (time_.fixedAccumulator < 0) time_.fixedAccumulator = 0;
}

void Engine::StartPhase() {
  // Components queued while Starts run get their Start in the same phase.
  while (!startQueue_.empty()) {
    startBatch_.swap(startQueue_);
    for (auto& handle : startBatch_) {
      Component* c = handle.Get();
      if (!c) continue;
      c->startQueued_ = false;
      if (c->started_) continue;
      if (!c->enableCalled_) continue;  // queued again at its next OnEnable
      c->started_ = true;
      NoteCallState(*c);
      c->Start();
    }
    startBatch_.clear();
  }
}

void Engine::RegisterBehaviour(Component& c) {
  if (!(c.defaultCalls_ & Component::kFixedUpdateCall)) fixedUpdates_.Add(c);
  if (!(c.defaultCalls_ & Component::kUpdateCall)) updates_.Add(c);
  if (!(c.defaultCalls_ & Component::kLateUpdateCall)) lateUpdates_.Add(c);
}

void Engine::NoteCallState(Component& c) {
  const unsigned char ready = c.started_ && c.enableCalled_;
  for (CallList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) {
    const int slot = c.callSlots_[list->index];
    if (slot >= 0) list->ready[static_cast<std::size_t>(slot)] = ready;
  }
}

void Engine::CallList::Add(Component& c) {
  c.callSlots_[index] = static_cast<int>(items.size());
  items.push_back(&c);
  ready.push_back(c.started_ && c.enableCalled_);
}

namespace {
/// The first ready slot from i on, or size: a run of sleeping components
/// (those on inactive objects, the most of a list) is passed in one scan.
std::size_t NextReady(const std::vector<unsigned char>& ready, std::size_t i) {
  const std::size_t size = ready.size();
  if (i >= size || ready[i]) return i;
  const void* found = std::memchr(ready.data() + i, 1, size - i);
  return found ? static_cast<std::size_t>(static_cast<const unsigned char*>(found) - ready.data())
               : size;
}
}  // namespace

template <void (Component::*Call)(), unsigned char Bit>
void Engine::CallEach(CallList& list) {
  // Components woken during the walk are called in it too, as they are appended.
  for (std::size_t i = NextReady(list.ready, 0); i < list.items.size();
       i = NextReady(list.ready, i + 1)) {
    Component* c = list.items[i];
    (c->*Call)();
    // Still in its slot (not destroyed by the call) and found to use the
    // default: it leaves the list.
    if (list.items[i] == c && (c->defaultCalls_ & Bit)) list.Remove(*c);
  }
}

void Engine::CallList::Remove(Component& c) {
  const int slot = c.callSlots_[index];
  if (slot < 0) return;
  items[static_cast<std::size_t>(slot)] = nullptr;
  ready[static_cast<std::size_t>(slot)] = 0;
  c.callSlots_[index] = -1;
  dirty = true;
}

void Engine::CallList::Compact() {
  if (!dirty) return;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    Component* c = items[i];
    if (!c) continue;
    c->callSlots_[index] = static_cast<int>(kept);
    items[kept] = c;
    ready[kept] = ready[i];
    ++kept;
  }
  items.resize(kept);
  ready.resize(kept);
  dirty = false;
}

void Engine::QueueStart(Component& c) {
  if (c.startQueued_ || c.started_) return;
  c.startQueued_ = true;
  startQueue_.emplace_back(&c);
}

void Engine::CompactBehaviours() {
  for (CallList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) list->Compact();
}

// ---- routines -------------------------------------------------------------

RoutineId Engine::StartRoutine(Component& host, std::string_view name, Routine routine) {
  Routine::Handle handle = routine.Release();
  if (!handle) return 0;
  if (!host.IsAlive() || !host.gameObject().activeInHierarchy()) {
    Debug::LogWarning("core: routine \"" + std::string(name) + "\" not started: host object \"" +
                      host.gameObject().name + "\" is inactive");
    handle.destroy();
    return 0;
  }
  RoutineEntry& entry = NewEntry();
  entry.id = nextRoutineId_++;
  entry.handle = handle;
  entry.host = &host;
  entry.name.assign(name);
  entry.running = entry.stopped = false;
  routines_.push_back(&entry);
  RoutineId id = entry.id;
  Resume(entry);
  return id;
}

Engine::RoutineEntry& Engine::NewEntry() {
  if (freeEntries_.empty()) return entryPool_.emplace_back();
  RoutineEntry* entry = freeEntries_.back();
  freeEntries_.pop_back();
  return *entry;
}

inline bool Engine::RunStep(RoutineEntry& entry) {
  entry.running = true;
  entry.handle.promise().wait = RoutineWait::None;
  entry.handle.resume();
  entry.running = false;
  if (entry.handle.done() || entry.stopped) {
    entry.handle.destroy();
    entry.handle = nullptr;
    routinesDirty_ = true;
    return false;
  }
  return true;
}

inline void Engine::Resume(RoutineEntry& entry) {
  if (!RunStep(entry)) return;
  // The common case first, without a call.
  const Routine::promise_type& p = entry.handle.promise();
  if (p.wait == RoutineWait::Frame)
    frameWaiters_.Add(&entry, entry.id, p.waitTick);
  else
    Enqueue(entry);
}

inline bool Engine::ResumeFromBatch(RoutineEntry& entry, RoutineWait again) {
  if (!RunStep(entry)) return false;
  if (entry.handle.promise().wait == again) return true;
  Enqueue(entry);
  return false;
}

void Engine::Enqueue(RoutineEntry& entry) {
  // Built in place: a copied record would be read back before its stores land.
  const Routine::promise_type& p = entry.handle.promise();
  const WaitingRoutine waiting{&entry, entry.id};
  switch (p.wait) {
    case RoutineWait::Frame:
      frameWaiters_.Add(&entry, entry.id, p.waitTick);
      break;
    case RoutineWait::PhysicsStep:
      stepWaiters_.Add(&entry, entry.id, p.waitTick);
      break;
    case RoutineWait::GameTime:
      gameTimers_.push_back({p.until, waiting});
      std::push_heap(gameTimers_.begin(), gameTimers_.end(), Later<TimedRoutine, TimedRoutine>);
      break;
    case RoutineWait::Realtime:
      realTimers_.push_back({p.until, waiting});
      std::push_heap(realTimers_.begin(), realTimers_.end(), Later<TimedRoutine, TimedRoutine>);
      break;
    case RoutineWait::None:
      break;  // suspended on nothing the engine resumes
  }
}

void Engine::StopEntry(RoutineEntry& entry) {
  if (entry.done()) return;
  entry.stopped = true;
  if (entry.running) return;  // it finishes its current step first
  entry.handle.destroy();
  entry.handle = nullptr;
  routinesDirty_ = true;
}

void Engine::StopRoutines(const Component& host, std::string_view name) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.host == &host && !e.name.empty() && e.name == name) StopEntry(e);
  }
}

void Engine::StopRoutine(const Component& host, RoutineId id) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.host == &host && e.id == id) StopEntry(e);
  }
}

void Engine::StopAllRoutines(const Component& host) {
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineEntry& e = *routines_[i];
    if (e.host == &host) StopEntry(e);
  }
}

int Engine::RunningRoutineCount(const Component& host) const {
  int n = 0;
  for (const RoutineEntry* e : routines_)
    if (e->host == &host && !e->done() && !e->stopped) ++n;
  return n;
}

void Engine::TakeDueTimers(std::vector<TimedRoutine>& timers, double now) {
  heldTimers_.clear();
  while (!timers.empty() && now + kTimeEpsilon >= timers.front().until) {
    std::pop_heap(timers.begin(), timers.end(), Later<TimedRoutine, TimedRoutine>);
    const TimedRoutine t = timers.back();
    timers.pop_back();
    if (!t.routine.Live()) continue;
    // Began waiting in this frame (a wait of no time): due in the next.
    if (t.routine.Tick() >= time_.frameCount)
      heldTimers_.push_back(t);
    else
      dueBatch_.push_back({t.routine.entry, t.routine.id});
  }
  for (const TimedRoutine& t : heldTimers_) {
    timers.push_back(t);
    std::push_heap(timers.begin(), timers.end(), Later<TimedRoutine, TimedRoutine>);
  }
}

void Engine::ResumeRoutines(RoutineWait kind) {
  // Only routines that began waiting before this pass are due; those that
  // start or wait again during it go on the lists for a later one. Due
  // routines resume in the order they were started.
  const bool physics = kind == RoutineWait::PhysicsStep;
  WaitingList& list = physics ? stepWaiters_ : frameWaiters_;
  const std::int64_t tick = physics ? time_.physicsStepCount : time_.frameCount;
  // In start order, the waiters that began in an earlier tick come first
  // and the batch needs no look at the ticks of the others.
  const std::size_t waitingCount = list.items.size();
  const std::size_t dueCount = list.WaitingSince(tick);
  dueBatch_.clear();
  dueBatch_.swap(list.items);
  bool sorted = list.sorted;
  list.sorted = true;
  list.newestTick = -1;
  list.newestFrom = 0;
  if (!physics) {
    TakeDueTimers(gameTimers_, time_.gameTime);
    TakeDueTimers(realTimers_, time_.realtime);
    sorted = sorted && dueBatch_.size() == waitingCount;
  }
  auto byStart = [](const WaitingRoutine& a, const WaitingRoutine& b) { return a.id < b.id; };
  if (!sorted) std::sort(dueBatch_.begin(), dueBatch_.end(), byStart);
  // A resumed routine may stop others of the batch; those are dropped. The
  // ones that wait for the same again (and those that began waiting in this
  // very frame or step) keep their place in the batch, which becomes the
  // list again, in start order, ahead of whatever began waiting during the
  // pass. Every one of them waits since this tick.
  const RoutineWait again = physics ? RoutineWait::PhysicsStep : RoutineWait::Frame;
  const std::size_t count = dueBatch_.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // The entries and frames ahead are asked for while this one runs.
    if (i + kEntryAhead < count) __builtin_prefetch(dueBatch_[i + kEntryAhead].entry);
    if (i + kFrameAhead < count) {
      const Routine::Handle ahead = dueBatch_[i + kFrameAhead].entry->handle;
      if (ahead) __builtin_prefetch(ahead.address());
    }
    const WaitingRoutine w = dueBatch_[i];
    if (!w.Live() || w.entry->running) continue;
    const bool fresh = sorted ? i >= dueCount && i < waitingCount : w.Tick() >= tick;
    if (fresh || ResumeFromBatch(*w.entry, again)) dueBatch_[kept++] = w;
  }
  dueBatch_.resize(kept);
  const bool addedInOrder =
      list.items.empty() || kept == 0 || dueBatch_.back().id < list.items.front().id;
  list.sorted = list.sorted && addedInOrder;
  dueBatch_.insert(dueBatch_.end(), list.items.begin(), list.items.end());
  dueBatch_.swap(list.items);
  dueBatch_.clear();
  if (!list.items.empty()) {
    list.newestTick = tick;
    list.newestFrom = 0;
  }
}

void Engine::CompactRoutines() {
  if (!routinesDirty_) return;
  std::erase_if(routines_, [this](RoutineEntry* e) {
    if (!e->done() || e->running) return false;
    freeEntries_.push_back(e);
    return true;
  });
  routinesDirty_ = false;
}

// ---- destroy --------------------------------------------------------------

void Engine::QueueDestroy(GameObject& o) {
  if (o.destroyQueued_) return;
  o.destroyQueued_ = true;
  // Inactive at once, with every routine of the subtree stopped; handles read
  // empty from now on. The memory stays until the end of the frame.
  o.activeSelf_ = false;
  o.RefreshActive();
  std::vector<GameObject*> stack{&o};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyQueued_ = true;
    g->MarkDestroyed();
    for (auto& c : g->components_) {
      StopAllRoutines(*c);
      c->MarkDestroyed();
    }
    for (auto& child : g->children_) stack.push_back(child.get());
  }
  destroyObjects_.push_back(&o);
}

void Engine::QueueDestroy(Component& c) {
  if (c.destroyQueued_ || !c.IsAlive()) return;
  c.destroyQueued_ = true;
  if (c.enableCalled_) {
    c.SetEnableCalled(false);
    c.OnDisable();
  }
  StopAllRoutines(c);
  c.MarkDestroyed();
  destroyComponents_.push_back(&c);
}

void Engine::CallOnDestroy(Component& c) {
  for (EngineSystem* s : PhaseSystems(kComponentDestroyedHook)) s->OnComponentDestroyed(c);
  if (c.awoken_) c.OnDestroy();
  if (c.awoken_ && c.isBehaviour_)
    for (CallList* list : {&fixedUpdates_, &updates_, &lateUpdates_}) list->Remove(c);
}

void Engine::DestroyNow(GameObject& o) {
  for (auto& child : o.children_) DestroyNow(*child);
  for (auto& c : o.components_) CallOnDestroy(*c);
}

void Engine::DestroyPhase() {
  // OnDestroy may destroy more; loop until nothing is queued.
  while (!destroyComponents_.empty() || !destroyObjects_.empty()) {
    auto components = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (Component* c : components) {
      if (c->gameObject_->destroyQueued_) continue;  // goes with its object
      CallOnDestroy(*c);
      auto& list = c->gameObject_->components_;
      std::erase_if(list, [&](auto& owned) { return owned.get() == c; });
    }
    auto objects = std::move(destroyObjects_);
    destroyObjects_.clear();
    // An object whose ancestor is destroyed too goes with that ancestor.
    std::erase_if(objects, [](GameObject* o) {
      for (GameObject* p = o->parent_; p; p = p->parent_)
        if (p->destroyQueued_) return true;
      return false;
    });
    for (GameObject* o : objects) DestroyNow(*o);
    for (GameObject* o : objects) {
      std::unique_ptr<GameObject> owned;
      if (o->parent_) {
        auto& siblings = o->parent_->children_;
        auto it =
            std::find_if(siblings.begin(), siblings.end(), [&](auto& c) { return c.get() == o; });
        if (it != siblings.end()) {
          owned = std::move(*it);
          siblings.erase(it);
        }
      } else if (o->scene_) {
        owned = o->scene_->TakeRoot(*o);
      }
      // owned goes out of scope here and frees the subtree
    }
  }
}
