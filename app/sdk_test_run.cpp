/*
 * Runs the SDK test scene in a window, or in a headless loop that presses named buttons one second
 * of engine time apart. RunSdkTest checks the press list, picks the mode, configures the services,
 * loads the scene and hands over to the window module or to RunHeadless. RunHeadless looks the
 * buttons up with SceneButtons, presses them through PointerInput and prints what PressLog
 * gathered since the press. The services have to be configured before the scene loads, and once
 * configured they are shut down on the way out.
 */
#include "app/sdk_test_run.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>

#include "app/autoplay/game_session.h"
#include "app/display.h"
#include "app/game_run.h"
#include "app/services.h"
#include "app/stop_signals.h"
#include "app/window/window_front_end.h"
#include "app/window_module_loader.h"
#include "engine/core/engine.h"
#include "engine/input/pointer_input.h"
#include "engine/log/log.h"
#include "engine/resources/scene_load_system.h"
#include "engine/resources/scene_manager.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"
#include "platform/mediation/mediation_service.h"
#include "sdk/extras/solvany_test_script.h"
#include "sdk/extras/test_scene_button.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr const char* kSceneName = "sdk_test";

// The log lines written since the last Take.
class PressLog : public LogSink {
 public:
  // The sink list gets this object's own address, so a PressLog has to stay where it was built
  // until its destructor takes the address out again.
  PressLog() { Debug::AddSink(this); }
  ~PressLog() override { Debug::RemoveSink(this); }
  void Write(LogSeverity, std::string_view line) override {
    // A multi-line text (the start-up banner) is not a press's doing.
    if (line.find('\n') != std::string_view::npos) return;
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  }
  std::vector<std::string> Take() {
    std::lock_guard lock(mutex_);
    // Taking the lines and emptying the list happen under one lock, so a line written meanwhile
    // lands either in this batch or in the next.
    return std::exchange(lines_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<std::string> lines_;
};

std::string Trim(const std::string& s) {
  std::size_t b = s.find_first_not_of(" \t");
  std::size_t e = s.find_last_not_of(" \t");
  // A blank string has no first non-blank character; it must be caught here because substr throws
  // when it starts at npos.
  return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}

void CollectButtons(GameObject& o, std::vector<Brindlo::TestSceneButton*>& out) {
  if (auto* b = o.GetComponent<Brindlo::TestSceneButton>()) out.push_back(b);
  for (int i = 0; i < o.ChildCount(); ++i) CollectButtons(o.Child(i), out);
}

// Searches the scenes afresh on each call, so the callers use the raw pointers within one report
// or press and do not keep them across a frame.
std::vector<Brindlo::TestSceneButton*> SceneButtons() {
  std::vector<Brindlo::TestSceneButton*> out;
  for (auto& scene : Engine::Get().Scenes())
    for (int i = 0; i < scene->RootCount(); ++i) CollectButtons(scene->Root(i), out);
  return out;
}

std::string Describe(const Brindlo::TestSceneButton& b) {
  UIButton* button = b.GetComponent<UIButton>();
  std::string caption = button ? Brindlo::ButtonCaption(*button) : "";
  bool enabled = button && button->interactable;
  return "\"" + caption + "\" " + (enabled ? "enabled" : "disabled");
}

void PrintLines(const std::vector<std::string>& lines) {
  if (lines.empty()) std::printf("  (nothing logged)\n");
  for (const std::string& line : lines) std::printf("  %s\n", line.c_str());
}

bool OverlayShown() {
  GameObject* overlay = Engine::Get().Find("BigBadCanvas");
  return overlay && overlay->activeInHierarchy();
}

// What a press's second ended with: the loading overlay and the debugger.
void PrintScreen() {
  std::printf("  loading overlay: %s\n", OverlayShown() ? "shown" : "hidden");
  std::printf("  mediation debugger: %s\n",
              MediationService::Get().Screen().IsDebuggerShown() ? "shown" : "hidden");
}

void PrintState() {
  std::printf("sdk-test: buttons\n");
  for (Brindlo::TestSceneButton* b : SceneButtons())
    std::printf("  %s: %s\n", b->handler.c_str(), Describe(*b).c_str());
  PrintScreen();
}

// The log lines of a press's second and the ad buttons as they are after it.
void PrintPressReport(PressLog& log) {
  PrintLines(log.Take());
  // Reports the handlers that begin with Ads_Show, except Ads_ShowPlayOn, plus Ads_HideBN and
  // Ads_InitializeAdsManager. rfind with position 0 tests the prefix alone.
  for (Brindlo::TestSceneButton* b : SceneButtons())
    if (b->handler.rfind("Ads_Show", 0) == 0 && b->handler != "Ads_ShowPlayOn")
      std::printf("  %s: %s\n", b->handler.c_str(), Describe(*b).c_str());
    else if (b->handler == "Ads_HideBN" || b->handler == "Ads_InitializeAdsManager")
      std::printf("  %s: %s\n", b->handler.c_str(), Describe(*b).c_str());
  PrintScreen();
}

// Presses the button of handler through the pointer input, at its centre.
bool Press(const std::string& handler) {
  for (Brindlo::TestSceneButton* b : SceneButtons()) {
    if (b->handler != handler) continue;
    UIRect* rect = b->GetComponent<UIRect>();
    if (!rect) continue;
    // Printed before the input is sent, so the line shows the button's state as the press finds
    // it.
    std::printf("sdk-test: press %s (%s)\n", handler.c_str(), Describe(*b).c_str());
    Vec2 at = rect->ScreenRect().center();
    // Press and release go to the same point with no frame between them; the engine's next Frame
    // comes after both.
    PointerInput::Press(at);
    PointerInput::Release(at);
    return true;
  }
  return false;
}

// drawing: the window module, loaded when there are screenshots to write.
int RunHeadless(const AppOptions& options, const std::vector<std::string>& names,
                const WindowModuleApi* drawing) {
  Engine& engine = Engine::Get();
  PressLog log;
  std::unique_ptr<HeadlessScreenshots> shots;
  if (drawing)
    shots = drawing->openScreenshots(options.screenshotDir, options.screenshotEvery,
                                     &MediationService::Get().Screen());
  std::size_t next = 0;
  double pressAt = options.pressAfter;
  // Leaves the last press its second even when the asked duration is shorter: with pressAfter 2
  // and two names the presses fall at 2 and 3 and the run lasts until at least 4.
  const double end =
      std::max(options.seconds, options.pressAfter + static_cast<double>(names.size()));
  bool reported = true;
  for (std::int64_t frames = 0; engine.time().realtime < end - 1e-9 && StopSignal() == 0;
       ++frames) {
    // A press falls due before the frame is run, and the 1e-9 keeps a clock that is a rounding
    // error short of the time from delaying it by a frame.
    if (next < names.size() && engine.time().realtime >= pressAt - 1e-9) {
      if (!reported) PrintPressReport(log);
      // Drops what was logged before the first press, such as the scene's start. For later presses
      // the report has already emptied the log.
      log.Take();
      if (!Press(names[next])) {
        std::fprintf(stderr, "fishfling: --press: the scene has no button for %s\n",
                     names[next].c_str());
        return 2;
      }
      reported = false;
      next++;
      pressAt += 1;
    }
    // frames is 1 at the top of the second turn, when exactly one frame has run. A run of a single
    // frame leaves the loop before this.
    if (frames == 1) RunPastItsFirstFrame();
    engine.Frame(kFrame);
    if (shots) shots->AfterFrame();
  }
  // The last press has no following press to trigger its report, so it is printed here.
  if (!reported) PrintPressReport(log);
  PrintState();
  // Screenshots that stopped on a failed write (a full disk) fail the run.
  return shots && shots->Failed() ? 1 : 0;
}

}  // namespace

bool ParsePressList(const std::string& list, std::vector<std::string>& names, std::string& error) {
  names.clear();
  if (Trim(list).empty()) return true;
  const auto& handlers = Brindlo::SolvanyTestScript::HandlerNames();
  std::size_t start = 0;
  // The <= lets a trailing comma count: "A," leaves start equal to the size, and the empty name
  // after the comma is looked up and refused like any other unknown name.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    std::string name =
        Trim(list.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (std::find(handlers.begin(), handlers.end(), name) == handlers.end()) {
      error = "--press: \"" + name + "\" is no handler of the SDK test scene";
      return false;
    }
    names.push_back(name);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return true;
}

int RunSdkTest(const AppOptions& given) {
  AppOptions options = given;
  std::vector<std::string> names;
  std::string error;
  if (!ParsePressList(options.press, names, error)) {
    std::fprintf(stderr, "fishfling: %s\n", error.c_str());
    return 2;
  }
  // A press list forces the headless loop even when a display is there, and so does a missing
  // display.
  const bool window = !options.headless && names.empty() && DisplayAvailable();
  if (!options.headless && !window) options.headless = true;
  const WindowModuleApi* drawing = nullptr;
  // The module is also asked for in a headless run that writes screenshots; with neither need,
  // drawing stays null and RunHeadless takes no shots.
  if (!LoadWindowModuleIfDrawing(window || !options.screenshotDir.empty(), drawing)) return 1;
  if (!ConfigureServices(options, window, error)) {
    std::fprintf(stderr, "fishfling: %s\n", error.c_str());
    return 2;
  }
  int code = 0;
  {
    // The block ends the engine's life before the ShutdownServices call below it, so the scene is
    // gone by the time the stores close.
    Engine engine;
    if (window) engine.GetSystem<SceneLoadSystem>().SetAsyncLoadTiming(AsyncLoadTiming::Background);
    SceneManager::SetRegistry(GameSession::Registry());
    if (!SceneManager::LoadScene(kSceneName)) {
      ShutdownServices();
      return 1;
    }
    WindowHooks hooks;
    hooks.shouldStop = [] { return StopSignal() != 0; };
    hooks.onLoop = [](std::int64_t loop) {
      if (loop == 1) RunPastItsFirstFrame();
    };
    code = window ? drawing->runWindow(WindowOptionsFrom(options), hooks)
                  : RunHeadless(options, names, drawing);
  }
  ShutdownServices();
  return code;
}
