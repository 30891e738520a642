#include "engine/resources/scene_manager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "engine/log/log.h"
#include "engine/resources/build_settings.h"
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

}  // namespace
