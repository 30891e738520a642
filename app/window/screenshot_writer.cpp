#include "app/window/screenshot_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "app/window/frame_drawer.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/render/screen.h"
#include "engine/render_sdl/offscreen_target.h"

ScreenshotWriter::ScreenshotWriter(std::string dir, double every, MediationScreen* ads, int width,
                                   int height)
    : dir_(std::move(dir)), every_(every), next_(every), ads_(ads) {
  Resize(width, height);
}

ScreenshotWriter::~ScreenshotWriter() = default;

void ScreenshotWriter::Resize(int width, int height) {
  if (target_ && target_->width() == width && target_->height() == height) return;
  drawer_.reset();
  target_ = std::make_unique<OffscreenTarget>(width, height);
  if (target_->ok()) {
    drawer_ = std::make_unique<FrameDrawer>(target_->renderer(), ads_);
    drawer_->power().visible = showPower_;
  }
  if (Engine::Exists()) Screen::SetSize(width, height);
}

void ScreenshotWriter::ShowPowerControls(bool show) {
  showPower_ = show;
  if (drawer_) drawer_->power().visible = show;
}

void ScreenshotWriter::AfterFrame() {
  const double now = Time::RealtimeSinceStartup() + 1e-9;
  if (every_ <= 0 || failed_ || now < next_) return;
  // One picture per call, however far a long frame overshot: the next is due
  // at the first multiple of every_ after now. (Counted up a step at a time,
  // an interval far shorter than a frame would take for ever to get there.)
  next_ = std::max(next_ + every_, (std::floor(now / every_) + 1) * every_);
  if (!WriteNow().empty()) return;
  // A full disk would fail every picture after this one too: one line, not one a picture.
  failed_ = true;
  Debug::LogError(
      "screenshot: the screenshots every " + fmt::format("{:g}", every_) + " s stop here: " +
      (drawer_ ? "the last one could not be written" : "there is nothing to draw them on"));
}

std::string ScreenshotWriter::NextPath() {
  namespace fs = std::filesystem;
  char name[32];
  // Numbers continue after the files already there, so runs never overwrite.
  do {
    std::snprintf(name, sizeof name, "shot-%05d.png", ++number_);
  } while (fs::exists(fs::path(dir_) / name));
  return (fs::path(dir_) / name).string();
}

std::string ScreenshotWriter::WriteNow() {
  if (!drawer_) return "";
  std::error_code ec;
  std::filesystem::create_directories(dir_, ec);
  if (ec) {
    Debug::LogError("screenshot: cannot make " + dir_ + ": " + ec.message());
    return "";
  }
  Screen::SetSize(target_->width(), target_->height());
  drawer_->Draw(target_->width(), target_->height());
  std::string path = NextPath();
  if (!target_->SavePng(path)) return "";
  ++written_;
  return path;
}
