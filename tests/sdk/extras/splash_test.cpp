#include "sdk/extras/solvany_splash.h"

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/anim/register.h"
#include "engine/resources/asset_cache.h"
#include "engine/resources/build_settings.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/scene_load_system.h"
#include "engine/resources/scene_manager.h"
#include "engine/ui/register.h"
#include "engine/video/register.h"
#include "sdk/extras/register.h"
#include "sdk/extras/rotate.h"
#include "tests/sdk/extras/extras_fixture.h"

using namespace Brindlo;

namespace {

// A door the loading thread waits at while it makes a scene's "gates"
// assets: a test holds a load back until it opens the door.
struct Gate {
  static inline std::mutex mutex;
  static inline std::condition_variable opened;
  static inline bool open = true;
  static void Close() {
    std::lock_guard lock(mutex);
    open = false;
  }
  static void Open() {
    {
      std::lock_guard lock(mutex);
      open = true;
    }
    opened.notify_all();
  }
};

std::shared_ptr<Gate> PassGate(const std::string&, const nlohmann::json&, BindContext&,
                               std::string&) {
  std::unique_lock lock(Gate::mutex);
  Gate::opened.wait(lock, [] { return Gate::open; });
  return std::make_shared<Gate>();
}

std::filesystem::path ScenesDir() {
  return std::filesystem::path(FISHFLING_ASSET_DIR) / "scenes";
}

std::string ShippedSplash() {
  std::ifstream in(ScenesDir() / "splash.json");
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The shipped splash scene first in a build list whose second scene is a
// small stand-in of the game (one object "Game", made behind a gate).
class SplashTest : public ExtrasFixture {
 protected:
  void SetUp() override {
    ExtrasFixture::SetUp();
    RegisterUiComponents(registry);
    RegisterAnimComponents(registry);
    RegisterVideoComponents(registry);
    RegisterExtrasComponents(registry);
    registry.assets().Register<Gate>("gates", &PassGate);
    SceneManager::SetRegistry(registry);
    Gate::Open();
    resources->Write("scenes/game.json",
                     R"({"gates": {"door": {}}, "objects": [{"name": "Game"}]})");
    resources->Write("scenes/splash.json", ShippedSplash());
    UseBuildList({"splash.json", "game.json"});
  }
  void TearDown() override {
    Gate::Open();
    engine.reset();
    BuildSettings::SetBuildFile(ScenesDir() / "build.json");
  }
  void UseBuildList(const std::vector<std::string>& scenes) {
    resources->Write("scenes/build.json", nlohmann::json{{"scenes", scenes}}.dump());
    BuildSettings::SetBuildFile(resources->root() / "scenes" / "build.json");
  }
  /// Opens the splash scene as the app does: the first scene of the build list.
  void OpenSplash() {
    ASSERT_TRUE(SceneManager::LoadScene(0));
    splash = engine->Find("SolvanySplash");
    ASSERT_TRUE(splash);
    transfer = splash->GetComponent<AsyncSceneTransfer>();
    Run(kFrame);  // the transfer starts loading in its Start
    ASSERT_TRUE(transfer->_asyncOp);
  }
  /// Runs frames until the game's object is there (at most seconds).
  bool RunUntilGame(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (engine->Find("Game")) return true;
      Run(kFrame);
    }
    return engine->Find("Game") != nullptr;
  }

  ComponentRegistry registry;
  Handle<GameObject> splash;
  Handle<AsyncSceneTransfer> transfer;
};

TEST_F(SplashTest, TheGameLoadsBehindTheSplashWhichOutlivesTheSwitchAndIsThenRemoved) {
  OpenSplash();
  transfer->_asyncOp->WaitUntilBuilt();
  Run(1.0);
  // Built and held: the splash is still the only scene shown.
  EXPECT_FALSE(engine->Find("Game"));
  EXPECT_FLOAT_EQ(transfer->_asyncOp->progress(), 0.9f);
  EXPECT_FLOAT_EQ(splash->GetComponent<CanvasGroup>()->alpha, 1.0f);

  // The fade's first event (1.8 s) lets the game in; the canvas stays on top.
  ASSERT_TRUE(RunUntilGame(1.0));
  EXPECT_NEAR(engine->time().realtime, 1.85, 0.051);
  EXPECT_TRUE(splash);
  EXPECT_EQ(splash->scene(), &engine->PersistentScene());
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "game");

  // The second (2.4 s) removes it and frees the assets nobody uses.
  Run(0.7);
  EXPECT_FALSE(splash);
  EXPECT_TRUE(engine->Find("Game"));
  EXPECT_TRUE(log.HasSubstring("resources: unloaded"));
}

// In a window the game scene loads in the background, while frames run on.
TEST_F(SplashTest, AFadeThatEndsBeforeTheLoadSwitchesWhenTheLoadIsDone) {
  engine->GetSystem<SceneLoadSystem>().SetAsyncLoadTiming(AsyncLoadTiming::Background);
  Gate::Close();
  OpenSplash();
  Run(2.0);  // past OnFadeComplete, the game still building
  EXPECT_TRUE(transfer->_asyncOp->allowSceneActivation);
  EXPECT_FALSE(engine->Find("Game"));
  EXPECT_FALSE(transfer->_asyncOp->isDone());
  Gate::Open();
  transfer->_asyncOp->WaitUntilBuilt();
  Run(kFrame);
  EXPECT_TRUE(engine->Find("Game"));
}

TEST_F(SplashTest, TransferTwiceIsHarmless) {
  OpenSplash();
  transfer->_asyncOp->WaitUntilBuilt();
  transfer->Transfer();
  transfer->Transfer();
  Run(kFrame);
  ASSERT_TRUE(engine->Find("Game"));
  Scene* game = &SceneManager::GetActiveScene();
  transfer->Transfer();
  Run(kFrame);
  EXPECT_EQ(&SceneManager::GetActiveScene(), game);
  EXPECT_EQ(log.Count("resources: "), 0);
}

TEST_F(SplashTest, AnInvalidTargetIndexIsReportedAndLoadsNothing) {
  for (int index : {-1, 2}) {
    SCOPED_TRACE(index);
    log.Clear();
    resources->Write(
        "scenes/bad_splash.json",
        nlohmann::json{
            {"objects",
             {{{"name", "Splash"},
               {"components",
                {{{"type", "AsyncSceneTransfer"}, {"fields", {{"_targetSceneIndex", index}}}}}}}}}}
            .dump());
    UseBuildList({"bad_splash.json", "game.json"});
    ASSERT_TRUE(SceneManager::LoadScene(0));
    Run(kFrame);
    auto* bad = engine->Find("Splash")->GetComponent<AsyncSceneTransfer>();
    // (The SDK's start-up lines may come first, its banner and the HyBid fix:
    // this is the process's first scene. They are ordinary lines.)
    std::vector<CaptureLogSink::Line> reports;
    for (const auto& line : log.Lines())
      if (line.severity != LogSeverity::Log) reports.push_back(line);
    ASSERT_EQ(reports.size(), 1u) << ::testing::PrintToString(log.Texts());
    EXPECT_EQ(reports[0].severity, LogSeverity::Exception);
    EXPECT_EQ(reports[0].text, "Invalid scene is selected!");
    EXPECT_FALSE(bad->_asyncOp);
    bad->Transfer();
    Run(1.0);
    EXPECT_FALSE(engine->Find("Game"));
  }
}

TEST_F(SplashTest, TheLogoSwingsWithTheGamesTime) {
  OpenSplash();
  Transform& logo = engine->Find("SolvanySplash/Logo")->transform();
  Run(0.5);
  const float t = static_cast<float>(Time::TimeSinceLevelLoad());
  EXPECT_NEAR(logo.eulerAngles().y, 60 * std::sin(t), 1e-3);
  EXPECT_GT(logo.eulerAngles().y, 20);
  Time::SetTimeScale(0);
  const float held = logo.eulerAngles().y;
  Run(0.5);
  Time::SetTimeScale(1);
  EXPECT_FLOAT_EQ(logo.eulerAngles().y, held);
}

}  // namespace
