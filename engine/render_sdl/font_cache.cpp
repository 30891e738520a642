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
  for (auto& [key, font] : outlineFonts_)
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

TTF_Font* FontCache::OutlineFont(int pixelSize, int outline) {
  auto key = std::make_pair(pixelSize, outline);
  auto it = outlineFonts_.find(key);
  if (it != outlineFonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  if (font) TTF_SetFontOutline(font, outline);
  outlineFonts_[key] = font;
  return font;
}

const TextLine& FontCache::OutlinedLine(const std::string& text, float pixels, float outlinePixels,
                                        Color fill, Color outline) {
  if (!ok_ || text.empty() || pixels < 1) return empty_;
  int size = LadderSize(pixels);
  int ring =
      std::max(1, static_cast<int>(std::lround(outlinePixels * static_cast<float>(size) / pixels)));
  SDL_Color f = ToSdlColor(Color{fill.r, fill.g, fill.b, 1});
  SDL_Color o = ToSdlColor(Color{outline.r, outline.g, outline.b, 1});
  // The colours and the ring are part of the key: one texture per look.
  std::string key = text;
  for (Uint8 b : {f.r, f.g, f.b, o.r, o.g, o.b}) key += static_cast<char>(b);
  auto cacheKey = std::make_pair(key, -(size * 64 + ring));
  auto it = lines_.find(cacheKey);
  if (it == lines_.end()) {
    Entry entry;
    entry.line.pixelSize = size;
    TTF_Font* font = Font(size);
    TTF_Font* ringFont = OutlineFont(size, ring);
    if (font && ringFont) {
      entry.line.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
      SDL_Surface* back = TTF_RenderUTF8_Blended(ringFont, text.c_str(), o);
      SDL_Surface* front = TTF_RenderUTF8_Blended(font, text.c_str(), f);
      if (back && front) {
        SDL_SetSurfaceBlendMode(front, SDL_BLENDMODE_BLEND);
        SDL_Rect at{ring, ring, front->w, front->h};
        SDL_BlitSurface(front, nullptr, back, &at);
        entry.line.texture = SDL_CreateTextureFromSurface(renderer_, back);
        entry.line.size = {static_cast<float>(back->w), static_cast<float>(back->h)};
        if (entry.line.texture) SDL_SetTextureBlendMode(entry.line.texture, SDL_BLENDMODE_BLEND);
      }
      if (back) SDL_FreeSurface(back);
      if (front) SDL_FreeSurface(front);
    }
    it = lines_.emplace(cacheKey, entry).first;
  }
  it->second.lastUsed = frame_;
  return it->second.line;
}

const TextLine& FontCache::Line(const std::string& text, float pixels, Color tint) {
  if (!ok_ || text.empty() || pixels < 1) return empty_;
  int size = LadderSize(pixels);
  SDL_Color c = ToSdlColor(Color{tint.r, tint.g, tint.b, 1});
  // The colour is baked in (a tinted copy is many times slower in software).
  std::string name = text;
  if (c.r != 255 || c.g != 255 || c.b != 255)
    name += {'\x02', static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  auto key = std::make_pair(name, size);
  auto it = lines_.find(key);
  if (it == lines_.end()) {
    Entry entry;
    entry.line.pixelSize = size;
    if (TTF_Font* font = Font(size)) {
      entry.line.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
      if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), c)) {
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
    const TextLine& line = Line(lines[i], lineHeight, color);
    if (!line.texture || line.lineSkip <= 0) continue;
    float scale = lineHeight / line.lineSkip;
    Vec2 size = line.size * scale;
    float top = blockMin.y + block.y - step * static_cast<float>(i);
    float x = blockMin.x + (block.x - size.x) * f.x;  // lines align like the block
    Vec2 centre{x + size.x * 0.5f, top - size.y * 0.5f};
    canvas.DrawTexture(line.texture, point + Rotate(centre, degrees), size, degrees,
                       Color{1, 1, 1, color.a});
  }
}

void FontCache::DrawOutlined(SdlCanvas& canvas, const std::string& text, Vec2 point,
                             TextAnchor anchor, float lineHeight, Color color, Color outline,
                             float outlineWidth, float lineSpacing) {
  if (!ok_ || text.empty() || lineHeight < 1 || color.a <= 0) return;
  std::vector<std::string> lines = SplitLines(text);
  Vec2 block = MeasureBlock(text, lineHeight, lineSpacing);
  Vec2 f = AnchorFraction(anchor);
  Vec2 blockMin{-block.x * f.x, -block.y * f.y};
  float step = lineHeight * lineSpacing;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine& line = OutlinedLine(lines[i], lineHeight, outlineWidth, color, outline);
    if (!line.texture || line.lineSkip <= 0) continue;
    float scale = lineHeight / line.lineSkip;
    Vec2 size = line.size * scale;
    float top = blockMin.y + block.y - step * static_cast<float>(i);
    float ring = outlineWidth;
    float x = blockMin.x + (block.x - (size.x - 2 * ring)) * f.x - ring;
    Vec2 centre{x + size.x * 0.5f, top + ring - size.y * 0.5f};
    canvas.DrawTexture(line.texture, point + centre, size, 0, Color{1, 1, 1, color.a});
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
