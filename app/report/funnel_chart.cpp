/*
 * Draws the funnel layout on an SDL surface in memory and saves it as a PNG. LayOutFunnelChart
 * decides sizes and positions; Painter then fills the rectangles in their given order and puts the
 * texts on top. Fonts are opened on demand and kept for the painter's lifetime.
 */
#include "app/report/funnel_chart.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <memory>

#include "app/report/funnel_chart_layout.h"
#include "engine/render_sdl/png_file.h"

namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;
struct FontClose {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using Font = std::unique_ptr<TTF_Font, FontClose>;

/// Draws the layout's rectangles and texts on a software surface.
class Painter {
 public:
  explicit Painter(SDL_Surface* surface) : surface_(surface) {
    // TTF may already be running for the caller, so only a painter that started it shuts it down
    // again.
    if (TTF_WasInit() == 0) {
      if (TTF_Init() != 0) return;
      ownsTtf_ = true;
    }
  }
  ~Painter() {
    // The fonts must be closed while TTF is still running; left to the member's own destruction,
    // they would be closed after TTF_Quit.
    fonts_.clear();
    if (ownsTtf_) TTF_Quit();
  }
  void Fill(const ChartRect& r) {
    SDL_Rect rect{r.x, r.y, r.w, r.h};
    SDL_FillRect(surface_, &rect,
                 SDL_MapRGBA(surface_->format, r.colour.r, r.colour.g, r.colour.b, 255));
  }
  void Text(const ChartText& t) {
    TTF_Font* font = FontOf(t.size, t.bold);
    if (!font) return;  // without the font the chart keeps its bars
    const ChartColour ink = funnel_colours::kInk;
    Surface rendered(
        TTF_RenderUTF8_Blended(font, t.text.c_str(), SDL_Color{ink.r, ink.g, ink.b, 255}));
    if (!rendered) return;
    SDL_Rect at{t.x, t.y, rendered->w, rendered->h};
    // t.x is the anchor point: a text 40 pixels wide at x 100 starts at 80 for Middle and at 60
    // for End.
    if (t.anchor == ChartText::Anchor::Middle) at.x -= rendered->w / 2;
    if (t.anchor == ChartText::Anchor::End) at.x -= rendered->w;
    SDL_BlitSurface(rendered.get(), nullptr, surface_, &at);
  }

 private:
  TTF_Font* FontOf(int size, bool bold) {
    Font& font = fonts_[{size, bold}];
    // A failed open leaves the entry null, so the next text of that size and weight tries again.
    if (!font) font.reset(TTF_OpenFont(bold ? kBoldFontPath : kFontPath, size));
    return font.get();
  }

  SDL_Surface* surface_;
  bool ownsTtf_ = false;
  std::map<std::pair<int, bool>, Font> fonts_;
};

}  // namespace

bool WriteFunnelChart(const std::map<int, StageCounts>& funnel, const std::filesystem::path& path,
                      std::string& error) {
  const FunnelChartLayout chart = LayOutFunnelChart(funnel);
  Surface surface(
      SDL_CreateRGBSurfaceWithFormat(0, chart.width, chart.height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  {
    Painter paint(surface.get());
    for (const ChartRect& rect : chart.rects) paint.Fill(rect);
    for (const ChartText& text : chart.texts) paint.Text(text);
  }
  return WritePngFile(surface.get(), path.string(), error);
}
