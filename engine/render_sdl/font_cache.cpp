#include "engine/render_sdl/font_cache.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log/log.h"
#include "engine/render_sdl/sdl_canvas.h"

namespace {

constexpr int kLadder[] = {8,  10, 12, 14, 16, 20, 24,  28,  32,
                           40, 48, 56, 64, 80, 96, 128, 160, 200};
// Frames a line may go unused before its texture is freed.
constexpr std::int64_t kKeepFrames = 90;

std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines(1);
  for (char c : text) {
    if (c == '\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  return lines;
}

// Fractions of the block's size from its anchor point to its bottom-left corner.
Vec2 AnchorFraction(TextAnchor a) {
  int i = static_cast<int>(a);
  float fx = (i % 3) * 0.5f;         // left, centre, right
  float fy = 1.0f - (i / 3) * 0.5f;  // upper, middle, lower
  return {fx, fy};
}

Vec2 Rotate(Vec2 v, float degrees) {
  float r = degrees * kDegToRad, c = std::cos(r), s = std::sin(r);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

}  // namespace

FontCache::FontCache(SDL_Renderer* renderer, std::string fontPath)
    : renderer_(renderer), fontPath_(std::move(fontPath)) {
  // TTF_Init counts its callers, so every cache may start and quit it.
  if (TTF_Init() != 0) {
    Debug::LogError(std::string("render: SDL_ttf did not start: ") + TTF_GetError());
    ok_ = false;
    return;
  }
  ttfStarted_ = true;
  if (!Font(kLadder[0])) {
    Debug::LogError("render: cannot open the font " + fontPath_ + ": " + TTF_GetError());
    ok_ = false;
  }
}

FontCache::~FontCache() {
  for (auto& [key, entry] : lines_)
    if (entry.line.texture) SDL_DestroyTexture(entry.line.texture);
  for (auto& [size, font] : fonts_)
    if (font) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

int FontCache::LadderSize(float pixels) {
  for (int size : kLadder)
    if (static_cast<float>(size) >= pixels * 0.95f) return size;
  return kLadder[std::size(kLadder) - 1];
}

TTF_Font* FontCache::Font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  fonts_[pixelSize] = font;
  return font;
}

const TextLine& FontCache::Line(const std::string& text, float pixels) {
  if (!ok_ || text.empty() || pixels < 1) return empty_;
  int size = LadderSize(pixels);
  auto key = std::make_pair(text, size);
  auto it = lines_.find(key);
  if (it == lines_.end()) {
    Entry entry;
    entry.line.pixelSize = size;
    if (TTF_Font* font = Font(size)) {
      entry.line.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
      if (SDL_Surface* s =
              TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255})) {
        entry.line.texture = SDL_CreateTextureFromSurface(renderer_, s);
        entry.line.size = {static_cast<float>(s->w), static_cast<float>(s->h)};
        SDL_FreeSurface(s);
        if (entry.line.texture) SDL_SetTextureBlendMode(entry.line.texture, SDL_BLENDMODE_BLEND);
      }
    }
    it = lines_.emplace(key, entry).first;
  }
  it->second.lastUsed = frame_;
  return it->second.line;
}

Vec2 FontCache::MeasureBlock(const std::string& text, float lineHeight, float lineSpacing) {
  std::vector<std::string> lines = SplitLines(text);
  float width = 0;
  for (const std::string& l : lines) {
    const TextLine& line = Line(l, lineHeight);
    if (line.lineSkip > 0) width = std::max(width, line.size.x * lineHeight / line.lineSkip);
  }
  float step = lineHeight * lineSpacing;
  return {width, step * static_cast<float>(lines.size() - 1) + lineHeight};
}

void FontCache::DrawBlock(SdlCanvas& canvas, const std::string& text, Vec2 point, TextAnchor anchor,
                          float lineHeight, Color color, float degrees, float lineSpacing) {
  if (!ok_ || text.empty() || lineHeight < 1 || color.a <= 0) return;
  std::vector<std::string> lines = SplitLines(text);
  Vec2 block = MeasureBlock(text, lineHeight, lineSpacing);
  Vec2 f = AnchorFraction(anchor);
  // Offsets below are from the anchor point, before the turn.
  Vec2 blockMin{-block.x * f.x, -block.y * f.y};
  float step = lineHeight * lineSpacing;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = Line(lines[i], lineHeight);
    if (!line.texture || line.lineSkip <= 0) continue;
    float scale = lineHeight / line.lineSkip;
    Vec2 size = line.size * scale;
    float top = blockMin.y + block.y - step * static_cast<float>(i);
    float x = blockMin.x + (block.x - size.x) * f.x;  // lines align like the block
    Vec2 centre{x + size.x * 0.5f, top - size.y * 0.5f};
    canvas.DrawTexture(line.texture, point + Rotate(centre, degrees), size, degrees, color);
  }
}

void FontCache::EndFrame() {
  ++frame_;
  for (auto it = lines_.begin(); it != lines_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      if (it->second.line.texture) SDL_DestroyTexture(it->second.line.texture);
      it = lines_.erase(it);
    } else {
      ++it;
    }
  }
}
