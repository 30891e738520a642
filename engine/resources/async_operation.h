#pragma once
// An asynchronous scene load. The scene file is read and built into a
// detached scene on a loading thread, which starts with the frame after the
// load was asked for (or at a WaitUntilBuilt): a run that ends first starts
// none. The built scene is held until allowSceneActivation is true and then
// attached on the main thread at the end of a frame (SceneLoadSystem). An
// operation dropped before its scene is built (the engine ends during a
// load) stops the build rather than waiting for a scene nobody will see (nor
// for a loading thread that has not begun yet to be scheduled). progress,
// isDone and allowSceneActivation are for the main thread; WaitUntilBuilt
// may be called from any thread. When and how the load system takes a
// build and lets it activate is its AsyncLoadTiming (scene_load_system.h).

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/resources/scene_loader.h"

class AsyncOperation {
 public:
  AsyncOperation() = default;
  ~AsyncOperation();
  AsyncOperation(const AsyncOperation&) = delete;
  AsyncOperation& operator=(const AsyncOperation&) = delete;

  /// 0 to 0.9 while the scene is built, 0.9 while it is held, 1 once attached.
  float progress() const { return progress_.load(); }
  /// True once the scene is attached, or once a refused file has been reported.
  bool isDone() const { return done_; }
  /// While false a built scene stays held; it is attached at the end of the
  /// first frame in which this is true.
  bool allowSceneActivation = true;

  /// True when the file was refused (the error line has been written).
  bool failed() const { return failed_; }
  /// The attached scene once done, else null.
  Scene* scene() const { return scene_; }

  /// True when the loading thread has finished, built or refused.
  bool IsBuilt() const;
  /// Starts the loading thread if it has not started yet, and blocks until
  /// it has finished, built or refused.
  void WaitUntilBuilt();

  /// Runs fn on the main thread when the operation is done (at once if it is).
  void OnCompleted(std::function<void(AsyncOperation&)> fn);

 private:
  friend class SceneLoadSystem;
  /// Builds on the loading thread; the build gives up once stop is set.
  using Build = std::function<std::optional<BuiltScene>(const std::function<void(float)>& progress,
                                                        const std::atomic<bool>& stop)>;
  /// Prepares the build; Launch starts its thread. Without liveProgress the
  /// thread's progress is not shown: progress moves only on the main thread.
  void Start(Build build, bool liveProgress);
  /// Starts the loading thread, unless it has started (or the load was dropped).
  void Launch();
  /// Stops a build still running: its scene will not be wanted. A build
  /// whose thread has not begun never begins, and counts as built (none).
  void Abandon();
  /// Takes the built scene (main thread, once built); none when refused.
  std::optional<BuiltScene> TakeBuilt();
  void Finish(Scene* scene, bool failed);

  mutable std::mutex mutex_;
  mutable std::condition_variable builtChanged_;
  bool built_ = false;                // guarded by mutex_
  std::optional<BuiltScene> result_;  // guarded by mutex_
  std::function<void()> launch_;      // the thread's work until it starts; guarded by mutex_
  std::thread worker_;                // guarded by mutex_
  std::atomic<float> progress_{0};
  /// Whether the loading thread has begun (shared with it: a thread that
  /// finds its load dropped before it began leaves without touching this).
  enum Begun : int { kWaiting, kRunning, kDropped };
  std::shared_ptr<std::atomic<int>> begun_ = std::make_shared<std::atomic<int>>(kWaiting);
  std::atomic<bool> stop_{false};
  bool done_ = false;
  bool failed_ = false;
  Scene* scene_ = nullptr;
  std::vector<std::function<void(AsyncOperation&)>> completed_;
};
