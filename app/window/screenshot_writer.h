#pragma once
// PNG screenshots drawn offscreen (SDL's software renderer on a surface) by
// the same code that draws the window. The headless loop calls AfterFrame
// once per engine frame; the window calls WriteNow for F12. Main thread only.
//
//   ScreenshotWriter shots(dir, every, &MediationService::Get().Screen());
//   while (running) { engine.Frame(dt); shots.AfterFrame(); }

#include <memory>
#include <string>

class FrameDrawer;
class MediationScreen;
class OffscreenTarget;

class ScreenshotWriter {
 public:
  static constexpr int kDefaultWidth = 540;
  static constexpr int kDefaultHeight = 960;

  /// Writes into dir (made when missing) every `every` seconds of the
  /// engine's real time (simulated in headless runs); every <= 0 writes only
  /// on WriteNow. Sets the engine's Screen size to width x height, so the
  /// camera and the UI lay out for the picture. ads may be null.
  ScreenshotWriter(std::string dir, double every, MediationScreen* ads = nullptr,
                   int width = kDefaultWidth, int height = kDefaultHeight);
  ~ScreenshotWriter();
  ScreenshotWriter(const ScreenshotWriter&) = delete;
  ScreenshotWriter& operator=(const ScreenshotWriter&) = delete;

  /// Writes a PNG when the next one is due (at every, 2 x every, ...). After
  /// one that cannot be written (a full disk) it writes no more, with a line.
  void AfterFrame();
  /// True once a picture due by AfterFrame could not be written.
  bool failed() const { return failed_; }
  /// Draws the current frame and writes the next numbered file; returns its
  /// path, or "" on failure (with a log line).
  std::string WriteNow();
  /// Draws at a new size (the window's F12 follows the window).
  void Resize(int width, int height);
  /// Shows the on-screen power controls in the pictures (as the window does).
  void ShowPowerControls(bool show);

  int written() const { return written_; }
  const std::string& dir() const { return dir_; }
  /// The target of the last drawing (for tests).
  const OffscreenTarget& target() const { return *target_; }
  /// What draws the pictures (for tests).
  const FrameDrawer& drawer() const { return *drawer_; }

 private:
  std::string NextPath();

  std::string dir_;
  double every_;
  double next_;
  MediationScreen* ads_;
  std::unique_ptr<OffscreenTarget> target_;
  std::unique_ptr<FrameDrawer> drawer_;
  bool showPower_ = false;
  int written_ = 0;
  int number_ = 0;
  bool failed_ = false;
};
