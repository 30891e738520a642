#include "app/report/funnel_chart.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <memory>

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr int kLeft = 56, kRight = 16, kTop = 48, kBottom = 40, kHeight = 360;
constexpr int kMaxWidth = 4096;
constexpr SDL_Color kBackground{255, 255, 255, 255}, kInk{40, 40, 48, 255},
    kGrid{220, 220, 228, 255}, kTries{70, 120, 200, 255}, kClears{70, 170, 100, 255};

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;
struct FontClose {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};

/// Draws text with its top-left corner (or, when centred, its top-centre) at x, y.
class Painter {
 public:
  explicit Painter(SDL_Surface* surface) : surface_(surface) {
    if (TTF_WasInit() == 0) {
      if (TTF_Init() != 0) return;
      ownsTtf_ = true;
    }
    font_.reset(TTF_OpenFont(kFontPath, 12));
  }
  ~Painter() {
    font_.reset();
    if (ownsTtf_) TTF_Quit();
  }
  void Fill(SDL_Rect rect, SDL_Color c) {
    SDL_FillRect(surface_, &rect, SDL_MapRGBA(surface_->format, c.r, c.g, c.b, c.a));
  }
  void Text(const std::string& text, int x, int y, bool centred = false, bool right = false) {
    if (!font_) return;  // without the font the chart keeps its bars
    Surface rendered(TTF_RenderUTF8_Blended(font_.get(), text.c_str(), kInk));
    if (!rendered) return;
    SDL_Rect at{x, y, rendered->w, rendered->h};
    if (centred) at.x -= rendered->w / 2;
    if (right) at.x -= rendered->w;
    SDL_BlitSurface(rendered.get(), nullptr, surface_, &at);
  }

 private:
  SDL_Surface* surface_;
  bool ownsTtf_ = false;
  std::unique_ptr<TTF_Font, FontClose> font_;
};

}  // namespace

bool WriteFunnelChart(const std::map<int, StageCounts>& funnel, const std::filesystem::path& path,
                      std::string& error) {
  const int stages = std::max(1, static_cast<int>(funnel.size()));
  const int slot = std::clamp((kMaxWidth - kLeft - kRight) / stages, 6, 48);
  const int width = std::max(480, kLeft + kRight + slot * stages);
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, kHeight, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  Painter paint(surface.get());
  paint.Fill({0, 0, width, kHeight}, kBackground);

  int top = 1;
  for (const auto& [stage, counts] : funnel) top = std::max({top, counts.tries, counts.clears});
  const int plotHeight = kHeight - kTop - kBottom;
  const int baseline = kTop + plotHeight;
  paint.Fill({kLeft, kTop, width - kLeft - kRight, 1}, kGrid);
  paint.Fill({kLeft, baseline, width - kLeft - kRight, 1}, kInk);
  paint.Text("Stage funnel: tries and clears per stage", kLeft, 12);
  paint.Fill({width - 150, 16, 10, 10}, kTries);
  paint.Text("tries", width - 136, 12);
  paint.Fill({width - 86, 16, 10, 10}, kClears);
  paint.Text("clears", width - 72, 12);
  paint.Text(std::to_string(top), kLeft - 6, kTop - 7, false, true);
  paint.Text("0", kLeft - 6, baseline - 7, false, true);

  const int bar = std::max(2, (slot - 4) / 2);
  const int labelEvery = std::max(1, 28 / slot);
  int index = 0;
  for (const auto& [stage, counts] : funnel) {
    const int x = kLeft + index * slot + (slot - 2 * bar) / 2;
    const int tries = counts.tries * plotHeight / top;
    const int clears = counts.clears * plotHeight / top;
    paint.Fill({x, baseline - tries, bar, tries}, kTries);
    paint.Fill({x + bar, baseline - clears, bar, clears}, kClears);
    if (index % labelEvery == 0) paint.Text(std::to_string(stage), x + bar, baseline + 6, true);
    ++index;
  }
  if (funnel.empty()) paint.Text("no stages played", width / 2, kTop + plotHeight / 2, true);

  if (IMG_SavePNG(surface.get(), path.c_str()) != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}
