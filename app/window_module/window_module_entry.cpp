#include <memory>
#include <string>

#include "app/report/funnel_chart.h"
#include "app/window/screenshot_writer.h"
#include "app/window/window_front_end.h"
#include "app/window_module/window_module_api.h"
#include "engine/render/screen.h"

namespace {

class ModuleScreenshots final : public HeadlessScreenshots {
 public:
  // At the run's own screen size: the pointer's pixels and the layout stay
  // as they are, so that a headless run plays the same with screenshots as
  // without (and a recording made with them replays without them).
  ModuleScreenshots(const std::string& dir, double every, MediationScreen* ads)
      : writer_(dir, every, ads, Screen::Width(), Screen::Height()) {}
  void AfterFrame() override { writer_.AfterFrame(); }
  bool Failed() const override { return writer_.failed(); }
  void ShowPowerControls(bool show) override { writer_.ShowPowerControls(show); }

 private:
  ScreenshotWriter writer_;
};

std::unique_ptr<HeadlessScreenshots> OpenScreenshots(const std::string& dir, double every,
                                                     MediationScreen* ads) {
  return std::make_unique<ModuleScreenshots>(dir, every, ads);
}

WindowModuleApi MakeApi() {
  WindowModuleApi api;
  api.runWindow = RunWindow;
  api.openScreenshots = OpenScreenshots;
  api.writeFunnelChart = WriteFunnelChart;
  return api;
}

}  // namespace

extern "C" const WindowModuleApi* FishflingWindowModule() {
  static const WindowModuleApi api = MakeApi();
  return &api;
}
