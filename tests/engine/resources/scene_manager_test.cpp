#include "engine/resources/scene_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/log/log.h"
#include "engine/resources/build_settings.h"
#include "engine/resources/scene_assets.h"
#include "engine/resources/scene_load_system.h"
#include "tests/engine/resources/test_components.h"

namespace {

constexpr double kDt = 1.0 / 60;

/// Asks for a scene load from inside Update.
class Loader : public Component {
 public:
  std::string scene;
  bool sawOldSceneAfterCall = false;
  void Update() override {
    if (scene.empty()) return;
    SceneManager::LoadScene(scene);
    scene.clear();
    sawOldSceneAfterCall = Engine::Get().Find("A") != nullptr;
  }
};

class SceneManagerTest : public ::testing::Test {
 protected:
  SceneManagerTest() {
    RegisterTestComponents(registry);
    SceneManager::SetRegistry(registry);
    Calls().clear();
    dir.Write("a.json", R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]}]})");
    dir.Write("b.json", R"({"objects": [{"name": "B", "components": [{"type": "Probe"}]},
                                      {"name": "B2"}]})");
    dir.Write("bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    BuildSettings::SetBuildFile(
        dir.Write("build.json", R"({"scenes": ["a.json", "b.json", "bad.json"]})"));
  }
  ComponentRegistry registry;
  TempDir dir;
  Engine engine;
};

TEST_F(SceneManagerTest, BuildListGivesNamesAndIndexes) {
  EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
  EXPECT_EQ(BuildSettings::IndexOf("b"), 1);
  EXPECT_EQ(BuildSettings::IndexOf("c"), -1);
  ASSERT_TRUE(SceneManager::LoadScene(1));
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "b");
  EXPECT_EQ(SceneManager::GetActiveScene().buildIndex(), 1);
}

TEST_F(SceneManagerTest, LoadSceneReplacesAllButDontDestroyOnLoad) {
  ASSERT_TRUE(SceneManager::LoadScene("a"));
  GameObject& kept = GameObject::Create("Kept");
  DontDestroyOnLoad(kept);
  Calls().clear();
  ASSERT_TRUE(SceneManager::LoadScene("b"));
  EXPECT_EQ(engine.Find("A"), nullptr);
  EXPECT_TRUE(engine.Find("B") && engine.Find("B2"));
  EXPECT_EQ(engine.Find("Kept"), &kept);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"OnDestroy A", "Awake B"}));
}

TEST_F(SceneManagerTest, RefusedLoadsChangeNothing) {
  ASSERT_TRUE(SceneManager::LoadScene("a"));
  const std::pair<std::function<bool()>, const char*> cases[] = {
      {[] { return SceneManager::LoadScene("bad"); }, "unknown component type \"Nope\""},
      {[] { return SceneManager::LoadScene(7); }, "no scene with build index 7"},
      {[] { return SceneManager::LoadScene("zzz"); }, "no scene \"zzz\""},
  };
  for (auto& [load, why] : cases) {
    SCOPED_TRACE(why);
    CaptureLogSink log;
    EXPECT_FALSE(load());
    EXPECT_EQ(log.Count("resources: "), 1);
    EXPECT_TRUE(log.HasSubstring(why));
    EXPECT_TRUE(engine.Find("A"));
  }
}

TEST_F(SceneManagerTest, ALoadAskedForDuringAFrameHappensAtItsEnd) {
  ASSERT_TRUE(SceneManager::LoadScene("a"));
  Loader& loader = GameObject::Create("L").AddComponent<Loader>();
  DontDestroyOnLoad(loader.gameObject());
  loader.scene = "b";
  engine.Frame(kDt);
  EXPECT_TRUE(loader.sawOldSceneAfterCall);
  EXPECT_EQ(engine.Find("A"), nullptr);
  EXPECT_TRUE(engine.Find("B"));
}

class SceneLoadThreads : public SceneManagerTest {};

TEST_F(SceneLoadThreads, AsyncLoadIsHeldUntilActivationIsAllowed) {
  ASSERT_TRUE(SceneManager::LoadScene("a"));
  Calls().clear();
  auto op = SceneManager::LoadSceneAsync("b");
  op->allowSceneActivation = false;
  bool completed = false;
  op->OnCompleted([&](AsyncOperation&) { completed = true; });
  op->WaitUntilBuilt();
  for (int i = 0; i < 5; ++i) engine.Frame(kDt);
  EXPECT_FLOAT_EQ(op->progress(), 0.9f);
  EXPECT_FALSE(op->isDone());
  EXPECT_FALSE(completed);
  EXPECT_EQ(engine.Find("B"), nullptr);
  EXPECT_TRUE(engine.Find("A"));
  EXPECT_TRUE(Calls().empty());

  op->allowSceneActivation = true;
  engine.Frame(kDt);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(completed);
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  ASSERT_TRUE(op->scene());
  EXPECT_EQ(op->scene()->name(), "b");
  EXPECT_TRUE(engine.Find("B"));
  EXPECT_EQ(engine.Find("A"), nullptr);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"OnDestroy A", "Awake B"}));
}

TEST_F(SceneLoadThreads, AsyncLoadsActivateInOrder) {
  auto first = SceneManager::LoadSceneAsync("a", LoadSceneMode::Additive);
  auto second = SceneManager::LoadSceneAsync("b", LoadSceneMode::Additive);
  first->allowSceneActivation = false;
  first->WaitUntilBuilt();
  second->WaitUntilBuilt();
  engine.Frame(kDt);
  EXPECT_FALSE(second->isDone());
  first->allowSceneActivation = true;
  engine.Frame(kDt);
  EXPECT_TRUE(first->isDone() && second->isDone());
  EXPECT_TRUE(engine.Find("A") && engine.Find("B"));
}

TEST_F(SceneLoadThreads, RefusedAsyncLoadFailsWithOneError) {
  ASSERT_TRUE(SceneManager::LoadScene("a"));
  CaptureLogSink log;
  auto op = SceneManager::LoadSceneAsync("bad");
  op->WaitUntilBuilt();
  engine.Frame(kDt);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(op->failed());
  EXPECT_EQ(op->scene(), nullptr);
  EXPECT_EQ(log.Count("resources: "), 1);
  EXPECT_TRUE(engine.Find("A"));

  auto unknown = SceneManager::LoadSceneAsync("zzz");
  EXPECT_TRUE(unknown->isDone() && unknown->failed());
}

TEST_F(SceneLoadThreads, EngineEndsWhileALoadIsBuilding) {
  auto op = SceneManager::LoadSceneAsync("b");
  // Destroying the engine waits for the loading thread; the scene is dropped.
}

// A build that only ends when it is told to stop: the engine going away must
// tell it, or its end waits for ever.
TEST(SceneLoadStopThreads, TheEngineEndingStopsABuildInsteadOfWaitingForIt) {
  std::atomic<bool> began{false}, stopSeen{false};
  std::shared_ptr<AsyncOperation> kept;
  {
    Engine engine;
    engine.GetSystem<SceneLoadSystem>().SetAsyncLoadTiming(AsyncLoadTiming::Background);
    kept = engine.GetSystem<SceneLoadSystem>().StartAsync(
        [&](const std::function<void(float)>&,
            const std::atomic<bool>& stop) -> std::optional<BuiltScene> {
          began = true;
          while (!stop) std::this_thread::yield();
          stopSeen = true;
          return std::nullopt;
        },
        LoadSceneMode::Single);
    engine.Frame(kDt);  // its thread starts with the frame after it was asked for
    // Once it runs (a build dropped before its thread begins never runs).
    while (!began) std::this_thread::yield();
    EXPECT_FALSE(kept->IsBuilt());
    kept.reset();
  }
  EXPECT_TRUE(stopSeen);
}

// However the loading threads are scheduled, a dropped load ends as built,
// without a scene, and its build runs at most until it sees the stop; one
// dropped before the next frame never starts a thread at all.
TEST(SceneLoadStopThreads, ADroppedLoadIsBuiltWithoutASceneWhetherOrNotItsThreadBegan) {
  for (int i = 0; i < 50; ++i) {
    const bool launched = i % 2 == 1;
    std::atomic<int> runs{0};
    std::shared_ptr<AsyncOperation> kept;
    {
      Engine engine;
      engine.GetSystem<SceneLoadSystem>().SetAsyncLoadTiming(AsyncLoadTiming::Background);
      kept = engine.GetSystem<SceneLoadSystem>().StartAsync(
          [&](const std::function<void(float)>&,
              const std::atomic<bool>& stop) -> std::optional<BuiltScene> {
            ++runs;
            while (!stop) std::this_thread::yield();
            return std::nullopt;
          },
          LoadSceneMode::Single);
      if (launched) engine.Frame(kDt);
    }
    if (!launched) {
      EXPECT_EQ(runs.load(), 0);
    }
    EXPECT_TRUE(kept->IsBuilt());
    EXPECT_FALSE(kept->isDone());
    EXPECT_EQ(kept->scene(), nullptr);
    kept.reset();
    EXPECT_LE(runs.load(), 1);
  }
}

// Counts the frames whose end has begun, just before the scene loads' turn.
class FrameEndCounter : public EngineSystem {
 public:
  SystemPhase Phase() const override { return SystemPhase::Audio; }
  void EndOfFrame() override { ++ended; }
  std::atomic<int> ended{0};
};

/// Lets the operation's held scene activate from Update in one frame.
class ActivationAllower : public Component {
 public:
  std::shared_ptr<AsyncOperation> op;
  std::int64_t inFrame = -1;
  void Update() override {
    if (Engine::Get().time().frameCount == inFrame) op->allowSceneActivation = true;
  }
};

struct LoadFrames {
  std::vector<float> progress;  // after each frame
  int doneAfterFrame = -1;      // the first frame after which the load was done
};

// A held load asked for before the first frame and allowed to activate in
// frame 3, built by a thread that is prompt or that is held back until the
// end of the frame it started in has begun.
LoadFrames SteppedLoad(bool heldBack) {
  Engine engine;
  ComponentRegistry registry;
  FrameEndCounter& ends = engine.GetSystem<FrameEndCounter>();
  auto build = [&ends, &registry, heldBack](
                   const std::function<void(float)>& progress,
                   const std::atomic<bool>& stop) -> std::optional<BuiltScene> {
    while (heldBack && ends.ended.load() < 1 && !stop) std::this_thread::yield();
    progress(0.5f);
    return BuiltScene{std::make_unique<Scene>("built"),
                      std::make_shared<SceneAssets>(registry, "built", nlohmann::json::object())};
  };
  auto op = engine.GetSystem<SceneLoadSystem>().StartAsync(build, LoadSceneMode::Additive);
  op->allowSceneActivation = false;
  auto& allower = GameObject::Create("Allower").AddComponent<ActivationAllower>();
  allower.op = op;
  allower.inFrame = 3;
  LoadFrames frames;
  for (int frame = 1; frame <= 6; ++frame) {
    engine.Frame(kDt);
    frames.progress.push_back(op->progress());
    if (op->isDone() && frames.doneAfterFrame < 0) frames.doneAfterFrame = frame;
  }
  return frames;
}

// On the frames alone (tests, headless runs, replays) a load is built by
// the end of the frame its thread started in, shows no progress of the
// thread's own, and activates in the frame after the one that allowed it,
// however slow the thread is.
TEST(SteppedSceneLoadThreads, ALoadsFramesDoNotDependOnItsThreadsSpeed) {
  const LoadFrames prompt = SteppedLoad(false);
  const LoadFrames heldBack = SteppedLoad(true);
  EXPECT_EQ(prompt.progress, (std::vector<float>{0.9f, 0.9f, 0.9f, 1, 1, 1}));
  EXPECT_EQ(prompt.doneAfterFrame, 4);
  EXPECT_EQ(heldBack.progress, prompt.progress);
  EXPECT_EQ(heldBack.doneAfterFrame, prompt.doneAfterFrame);
}

}  // namespace
