#pragma once
// The engine system that attaches built scenes on the main thread: scenes
// loaded while a frame runs and asynchronous loads whose activation is
// allowed are attached at the end of the frame, in the order they were asked
// for. It also keeps the assets and templates of every loaded scene.

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/resources/async_operation.h"
#include "engine/resources/scene_loader.h"

/// How a loaded scene joins the others.
enum class LoadSceneMode { Single, Additive };

/// When an asynchronous load counts as built and as allowed to activate.
enum class AsyncLoadTiming {
  /// Fixed by the frames alone, whatever the loading thread's speed (tests,
  /// headless runs, replays): a build is awaited at the end of the frame its
  /// thread started in, its progress moves only at frames' ends, and an
  /// activation allowed during a frame is seen from the next frame's start.
  Stepped,
  /// A free-running window: a build is taken at the end of the first frame
  /// that finds it finished, and attached as soon as it is allowed; its
  /// progress follows the loading thread.
  Background,
};

class SceneLoadSystem : public EngineSystem {
 public:
  SceneLoadSystem();
  ~SceneLoadSystem() override;

  SystemPhase Phase() const override { return SystemPhase::SceneLoad; }
  /// Starts the loading threads of the loads asked for before this frame
  /// (and, stepped, notes which loads are allowed to activate in it).
  void BeforeUpdate() override;
  void EndOfFrame() override;

  /// Attaches a built scene now when no frame is running, else at the end of
  /// this frame. Single unloads every scene except DontDestroyOnLoad's first.
  void Activate(BuiltScene built, LoadSceneMode mode);
  /// Builds on a loading thread from the next frame on; attached at a
  /// frame's end once allowed.
  std::shared_ptr<AsyncOperation> StartAsync(AsyncOperation::Build build, LoadSceneMode mode);

  /// Stepped unless set; for the loads asked for from now on.
  void SetAsyncLoadTiming(AsyncLoadTiming timing) { timing_ = timing; }
  AsyncLoadTiming asyncLoadTiming() const { return timing_; }

  /// An operation for a load that could not start: already done and failed.
  std::shared_ptr<AsyncOperation> Refused();

  /// The template called name of any loaded scene (latest first), or null.
  std::shared_ptr<Template> FindTemplate(std::string_view name) const;

 private:
  struct Queued {
    std::shared_ptr<AsyncOperation> op;  // null for a synchronous load
    std::optional<BuiltScene> built;
    LoadSceneMode mode;
    std::int64_t askedInFrame = 0;     // the engine's frame count when it was asked for
    bool launched = false;             // its loading thread has been started
    bool stepped = true;               // asked for under AsyncLoadTiming::Stepped
    bool allowedAtFrameStart = false;  // stepped: allowSceneActivation when this frame began
  };
  /// Whether the queued load's built scene may be attached at this frame's end.
  static bool MayActivate(const Queued& q);
  bool InFrame() const;
  Scene* AttachNow(BuiltScene built, LoadSceneMode mode);
  void ProcessQueue();

  std::vector<Queued> queue_;
  std::vector<std::pair<const Scene*, std::shared_ptr<SceneAssets>>> loaded_;
  // The frame whose end this system has seen last: a frame runs from the
  // moment the engine counts it until then.
  bool processing_ = false;
  AsyncLoadTiming timing_ = AsyncLoadTiming::Stepped;
};
