#pragma once
// What the window module gives the executable: the window, the PNG
// screenshots of headless runs and the report's funnel chart, everything
// that draws through SDL. The executable opens the module only when it needs
// one of them (app/window_module_loader.h), so that a headless run loads none
// of SDL's libraries. The module's code calls into the executable's engine
// and game, which the executable exports; both come from one build, which
// the version and size of this table check.

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/report/event_summary.h"
#include "app/window/window_front_end.h"

class MediationScreen;

/// The file of the module, beside the executable.
inline constexpr const char* kWindowModuleFile = "libfishfling-window.so";
/// Changes whenever the table below does.
inline constexpr int kWindowModuleVersion = 3;

/// Screenshots of a headless run (ScreenshotWriter, in the module).
class HeadlessScreenshots {
 public:
  virtual ~HeadlessScreenshots() = default;
  /// Writes a PNG when the next one is due.
  virtual void AfterFrame() = 0;
  /// True once a picture could not be written: no more are written.
  virtual bool Failed() const = 0;
  /// Shows the on-screen power controls in the pictures (as the window does).
  virtual void ShowPowerControls(bool show) = 0;
};

struct WindowModuleApi {
  int version = kWindowModuleVersion;
  std::size_t size = sizeof(WindowModuleApi);
  /// RunWindow of app/window/window_front_end.h.
  int (*runWindow)(const WindowOptions& options, const WindowHooks& hooks) = nullptr;
  /// Screenshots into dir every `every` seconds of engine time, at the
  /// engine's screen size (see ScreenshotWriter); ads may be null.
  std::unique_ptr<HeadlessScreenshots> (*openScreenshots)(const std::string& dir, double every,
                                                          MediationScreen* ads) = nullptr;
  /// WriteFunnelChart of app/report/funnel_chart.h.
  bool (*writeFunnelChart)(const std::map<int, StageCounts>& funnel,
                           const std::filesystem::path& path, std::string& error) = nullptr;
};

/// The module's entry point (looked up by this name).
extern "C" const WindowModuleApi* FishflingWindowModule();
