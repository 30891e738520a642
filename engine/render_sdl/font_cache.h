#pragma once
// Text for the drawing code: DejaVu fonts through SDL2_ttf, each line
// rendered once into a texture in its colours (plain, or with an outline
// around the glyphs). Lines are rendered at the nearest size of a fixed
// ladder and scaled to the exact size, so animated text (a bubble popping
// in) does not open a font per frame; a line drawn at a steady size gets a
// smoothly scaled copy at that exact size, which the software renderer
// copies far faster than it scales. Belongs to one SDL renderer; main
// thread only.

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "engine/core/math.h"
#include "engine/render/text_anchor.h"

/// One line of text as a texture, and its size at the ladder size it was made at.
struct TextLine {
  SDL_Texture* texture = nullptr;
  Vec2 size;
  /// Pixels per line at that size (the font's line skip).
  float lineSkip = 0;
  /// The ladder size the texture was made at (pixels).
  int pixelSize = 0;
  /// Pixels (at that size) of outline around the glyphs on every side.
  int margin = 0;
};

class SdlCanvas;

class FontCache {
 public:
  /// The bold DejaVu face the game's texts use.
  static constexpr const char* kDefaultFont =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  explicit FontCache(SDL_Renderer* renderer, std::string fontPath = kDefaultFont);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  /// False when the font could not be opened (texts are then skipped, with one log line).
  bool ok() const { return ok_; }

  /// The line rendered in tint (its alpha is ignored) for a text height of
  /// about pixels (null texture for an empty line or without a font).
  const TextLine& Line(const std::string& text, float pixels, Color tint = Color{1, 1, 1, 1});

  /// Draws text ("\n" breaks lines) with anchor at point, each line
  /// lineHeight pixels tall, turned by degrees about point.
  void DrawBlock(SdlCanvas& canvas, const std::string& text, Vec2 point, TextAnchor anchor,
                 float lineHeight, Color color, float degrees = 0, float lineSpacing = 1);
  /// The line rendered with its glyphs in fill and an outline of about
  /// outlinePixels around them (both opaque; alpha is applied when drawn).
  const TextLine& OutlinedLine(const std::string& text, float pixels, float outlinePixels,
                               Color fill, Color outline);
  /// DrawBlock with an outline of outlineWidth pixels around every glyph
  /// (one texture per line; the colours' alpha is color's).
  void DrawOutlined(SdlCanvas& canvas, const std::string& text, Vec2 point, TextAnchor anchor,
                    float lineHeight, Color color, Color outline, float outlineWidth = 2,
                    float lineSpacing = 1);
  /// The width in pixels of one line drawn lineHeight pixels tall, as drawn
  /// (measured without rendering the line).
  float MeasureLine(const std::string& text, float lineHeight);
  /// The size of a block drawn as DrawBlock would, in pixels.
  Vec2 MeasureBlock(const std::string& text, float lineHeight, float lineSpacing = 1);

  /// Drops the lines that were not used for a while; call once per frame.
  void EndFrame();
  int cachedLineCount() const { return static_cast<int>(lines_.size()); }

 private:
  struct Entry {
    TextLine line;
    std::int64_t lastUsed = 0;
  };
  using Key = std::pair<std::string, int>;
  /// The line under key, rendered at the ladder size by render the first time.
  const TextLine& Cached(const Key& key, int size, int margin,
                         const std::function<SDL_Surface*(TTF_Font*)>& render);
  /// The line's texture at exactly width x height, made at the first ask;
  /// null while the line changes size from frame to frame (the caller then
  /// scales the line).
  SDL_Texture* ExactCopy(const TextLine& line, int width, int height);
  /// Lays out the lines of text as DrawBlock says, each line from lineOf.
  void DrawLines(SdlCanvas& canvas, const std::string& text, Vec2 point, TextAnchor anchor,
                 float lineHeight, float alpha, float degrees, float lineSpacing,
                 const std::function<const TextLine&(const std::string&)>& lineOf);
  TTF_Font* Font(int pixelSize);
  TTF_Font* OutlineFont(int pixelSize, int outline);
  static int LadderSize(float pixels);

  SDL_Renderer* renderer_;
  std::string fontPath_;
  bool ok_ = true;
  bool ttfStarted_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::pair<int, int>, TTF_Font*> outlineFonts_;
  std::map<Key, Entry> lines_;
  std::map<std::tuple<SDL_Texture*, int, int>, Entry> exact_;
  struct Asked {
    int width = 0, height = 0;
    std::int64_t frame = -2;
  };
  std::unordered_map<SDL_Texture*, Asked> asked_;
  std::int64_t frame_ = 0;
  TextLine empty_;
};
