/*
 * Draws and measures text by rendering each line once with SDL_ttf at a fixed ladder of sizes and
 * scaling the texture to the height asked for. DrawBlock and DrawOutlined both go through
 * DrawLines, which places the lines and gets their textures from Line or OutlinedLine, and these
 * share the store behind Cached. Unrotated lines of steady size are drawn from a second store of
 * copies already scaled to whole pixels. Uses are stamped with frame_, and EndFrame advances it
 * and frees what has gone unused.
 */
#include "engine/render_sdl/font_cache.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/log/log.h"
#include "engine/render_sdl/rotate_degrees.h"
#include "engine/render_sdl/sdl_canvas.h"

namespace {

// Lines are rendered only at these sizes, so text that grows smoothly needs few textures.
// LadderSize takes the first match, so the order must stay ascending.
constexpr int kLadder[] = {8,  10, 12, 14, 16, 20, 24,  28,  32,
                           40, 48, 56, 64, 80, 96, 128, 160, 200};
// Frames a line may go unused before its texture is freed.
constexpr std::int64_t kFontKeepFrames = 90;

// Gives at least one line, even for empty text, and keeps empty ones: "a\n" gives "a" and "".
// MeasureBlock's count of lines minus one relies on this.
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
// Frees the textures of the entries not used in the last frames before frame.
template <class Map>
void DropUnused(Map& entries, std::int64_t frame) {
  for (auto it = entries.begin(); it != entries.end();) {
    // An entry last used in frame 10 survives frame 100 and goes in frame 101.
    if (frame - it->second.lastUsed > kFontKeepFrames) {
      if (it->second.line.texture) SDL_DestroyTexture(it->second.line.texture);
      it = entries.erase(it);
    } else {
      ++it;
    }
  }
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
  // Opening the smallest size now shows at once whether the path works, and the font stays in
  // fonts_ for later use.
  if (!Font(kLadder[0])) {
    Debug::LogError("render: cannot open the font " + fontPath_ + ": " + TTF_GetError());
    ok_ = false;
  }
}

FontCache::~FontCache() {
  // The largest possible frame makes every entry look long unused, so all textures go. The
  // renderer must still exist here, since destroying it frees its textures too. Fonts are closed
  // before TTF_Quit for the same kind of reason.
  DropUnused(exact_, std::numeric_limits<std::int64_t>::max());
  DropUnused(lines_, std::numeric_limits<std::int64_t>::max());
  for (auto& [size, font] : fonts_)
    if (font) TTF_CloseFont(font);
  for (auto& [key, font] : outlineFonts_)
    if (font) TTF_CloseFont(font);
  if (ttfStarted_) TTF_Quit();
}

// Accepts up to about 5% enlargement: 21 pixels needs 19.95 and gets 20, while 22 needs 20.9 and
// gets 24. Anything beyond the ladder gets 200 and is stretched.
int FontCache::LadderSize(float pixels) {
  for (int size : kLadder)
    if (static_cast<float>(size) >= pixels * 0.95f) return size;
  return kLadder[std::size(kLadder) - 1];
}

TTF_Font* FontCache::Font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  // A failed open is stored as null too, so the file is not tried again on every call.
  fonts_[pixelSize] = font;
  return font;
}

// The outline is a setting of the font object, so each size and ring has its own font and the
// plain ones in fonts_ keep theirs at zero.
TTF_Font* FontCache::OutlineFont(int pixelSize, int outline) {
  auto key = std::make_pair(pixelSize, outline);
  auto it = outlineFonts_.find(key);
  if (it != outlineFonts_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(fontPath_.c_str(), pixelSize);
  if (font) TTF_SetFontOutline(font, outline);
  outlineFonts_[key] = font;
  return font;
}

// Returns the entry under key, calling render only when there is none. A failed render is stored
// without a texture, which DrawLines skips, and is not retried while the entry stays in use. The
// line skip comes from the plain font, so outlined and plain text scale alike.
const TextLine& FontCache::Cached(const Key& key, int size, int margin,
                                  const std::function<SDL_Surface*(TTF_Font*)>& render) {
  auto it = lines_.find(key);
  if (it == lines_.end()) {
    Entry entry;
    entry.line.pixelSize = size;
    entry.line.margin = margin;
    if (TTF_Font* font = Font(size)) {
      entry.line.lineSkip = static_cast<float>(TTF_FontLineSkip(font));
      if (SDL_Surface* s = render(font)) {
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

const TextLine& FontCache::OutlinedLine(const std::string& text, float pixels, float outlinePixels,
                                        Color fill, Color outline) {
  if (!ok_ || text.empty() || pixels < 1) return empty_;
  int size = LadderSize(pixels);
  // The ring is rendered at the ladder size, so its width is converted: 4 pixels on 400 pixel
  // text, rendered at 200, becomes 2. At least 1 keeps a thin outline from vanishing.
  int ring =
      std::max(1, static_cast<int>(std::lround(outlinePixels * static_cast<float>(size) / pixels)));
  // Alpha stays out of the texture and the key; DrawLines applies it, so a fade reuses one
  // texture.
  SDL_Color f = ToSdlColor(Color{fill.r, fill.g, fill.b, 1});
  SDL_Color o = ToSdlColor(Color{outline.r, outline.g, outline.b, 1});
  // The colours and the ring are part of the key: one texture per look.
  std::string name = text;
  for (Uint8 b : {f.r, f.g, f.b, o.r, o.g, o.b}) name += static_cast<char>(b);
  // Negative sizes keep these keys apart from those of Line: size 32 with ring 2 gives -2050.
  return Cached({name, -(size * 64 + ring)}, size, ring, [&](TTF_Font* font) -> SDL_Surface* {
    TTF_Font* ringFont = OutlineFont(size, ring);
    SDL_Surface* back = ringFont ? TTF_RenderUTF8_Blended(ringFont, text.c_str(), o) : nullptr;
    SDL_Surface* front = TTF_RenderUTF8_Blended(font, text.c_str(), f);
    if (back && front) {
      SDL_SetSurfaceBlendMode(front, SDL_BLENDMODE_BLEND);
      // The outlined surface reaches ring pixels further on each side, so the fill is shifted by
      // that much to sit in its middle.
      SDL_Rect at{ring, ring, front->w, front->h};
      SDL_BlitSurface(front, nullptr, back, &at);
    }
    if (front) SDL_FreeSurface(front);
    // An outline without its fill is dropped, so the result is either the complete look or null.
    if (back && !front) {
      SDL_FreeSurface(back);
      back = nullptr;
    }
    return back;
  });
}

const TextLine& FontCache::Line(const std::string& text, float pixels, Color tint) {
  if (!ok_ || text.empty() || pixels < 1) return empty_;
  int size = LadderSize(pixels);
  SDL_Color c = ToSdlColor(Color{tint.r, tint.g, tint.b, 1});
  // The colour is baked in (a tinted copy is many times slower in software).
  std::string name = text;
  // White text is keyed by the text alone; another colour adds a marker and its three bytes,
  // giving it a texture of its own.
  if (c.r != 255 || c.g != 255 || c.b != 255)
    name += {'\x02', static_cast<char>(c.r), static_cast<char>(c.g), static_cast<char>(c.b)};
  return Cached({name, size}, size, 0,
                [&](TTF_Font* font) { return TTF_RenderUTF8_Blended(font, text.c_str(), c); });
}

// Returns the line already scaled to width by height, or null when the caller should scale the
// line's own texture.
SDL_Texture* FontCache::ExactCopy(const TextLine& line, int width, int height) {
  if (width < 1 || height < 1 || width > 4096 || height > 4096) return nullptr;
  // Keyed by the line's texture: a copy is used only with its line, so the
  // two are freed in the same EndFrame and a freed texture's address never
  // finds a stale copy.
  // A line asked for at another size in the frame before is growing or
  // shrinking (a pop-in): it is only ever scaled.
  Asked& asked = asked_[line.texture];
  // Asked for at 100 wide in frame 7 and 104 in frame 8, a line gets null; at 104 again in frame 9
  // it gets a copy. Two sizes within one frame count as resizing as well.
  const bool resized =
      asked.frame >= frame_ - 1 && (asked.width != width || asked.height != height);
  asked = {width, height, frame_};
  if (resized) return nullptr;
  Entry& entry = exact_[{line.texture, width, height}];
  // After a failed attempt the texture is still null, so the next call tries again.
  if (!entry.line.texture) {
    SDL_Texture* copy = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                          SDL_TEXTUREACCESS_TARGET, width, height);
    // Rendering into the copy redirects the whole renderer, so the current target is remembered
    // and put back afterwards.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    if (copy && SDL_SetRenderTarget(renderer_, copy) == 0) {
      // Scaled once, so smoothly: the glyphs keep their shapes at any size.
      SDL_ScaleMode mode = SDL_ScaleModeNearest;
      SDL_GetTextureScaleMode(line.texture, &mode);
      SDL_SetTextureScaleMode(line.texture, SDL_ScaleModeLinear);
      // Without blending, the glyphs' colour and alpha are copied as they are. The tint and alpha
      // are reset too, or a fade left from an earlier draw would be baked into the copy.
      SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_NONE);
      SDL_SetTextureColorMod(line.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(line.texture, 255);
      SDL_RenderCopy(renderer_, line.texture, nullptr, nullptr);
      SDL_SetTextureBlendMode(line.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(line.texture, mode);
      SDL_SetRenderTarget(renderer_, target);
      SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_BLEND);
      entry.line = line;
      entry.line.texture = copy;
    } else if (copy) {
      SDL_DestroyTexture(copy);
    }
  }
  entry.lastUsed = frame_;
  return entry.line.texture;
}

float FontCache::MeasureLine(const std::string& text, float lineHeight) {
  if (!ok_ || text.empty() || lineHeight < 1) return 0;
  // The size a rendered line's surface has, without rendering it.
  TTF_Font* font = Font(LadderSize(lineHeight));
  int width = 0, height = 0;
  if (!font || TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return 0;
  const float skip = static_cast<float>(TTF_FontLineSkip(font));
  // The same scaling as in DrawLines, so measured and drawn widths agree: 120 pixels at a line
  // skip of 24 become 100 at height 20.
  return skip > 0 ? static_cast<float>(width) * lineHeight / skip : 0;
}

Vec2 FontCache::MeasureBlock(const std::string& text, float lineHeight, float lineSpacing) {
  std::vector<std::string> lines = SplitLines(text);
  float width = 0;
  for (const std::string& l : lines) width = std::max(width, MeasureLine(l, lineHeight));
  float step = lineHeight * lineSpacing;
  // Spacing counts only between lines: three lines of height 20 at spacing 1.5 are 2 * 30 + 20 =
  // 80 tall.
  return {width, step * static_cast<float>(lines.size() - 1) + lineHeight};
}

void FontCache::DrawLines(SdlCanvas& canvas, const std::string& text, Vec2 point, TextAnchor anchor,
                          float lineHeight, float alpha, float degrees, float lineSpacing,
                          const std::function<const TextLine&(const std::string&)>& lineOf) {
  if (!ok_ || text.empty() || lineHeight < 1 || alpha <= 0) return;
  std::vector<std::string> lines = SplitLines(text);
  Vec2 block = MeasureBlock(text, lineHeight, lineSpacing);
  Vec2 f = AnchorFraction(anchor);
  // Offsets below are from the anchor point, before the turn.
  Vec2 blockMin{-block.x * f.x, -block.y * f.y};
  float step = lineHeight * lineSpacing;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const TextLine* line = &lineOf(lines[i]);
    // A line without a texture, such as an empty one, still takes up its row, because the index
    // sets the position.
    if (!line->texture || line->lineSkip <= 0) continue;
    float scale = lineHeight / line->lineSkip;
    Vec2 size = line->size * scale;
    // The outline reaches past the glyphs: the glyphs align like the block.
    float margin = static_cast<float>(line->margin) * scale;
    // Y grows upward here, so the first line has the highest top.
    float top = blockMin.y + block.y - step * static_cast<float>(i);
    // The anchor's fraction also aligns lines within the block: a 60 wide line in a 100 wide
    // centred block starts 20 in.
    float x = blockMin.x + (block.x - (size.x - 2 * margin)) * f.x - margin;
    // Turning each line's centre about the anchor point, and the texture by the same angle, turns
    // the block as one piece.
    Vec2 centre = point + RotateDegrees({x + size.x * 0.5f, top + margin - size.y * 0.5f}, degrees);
    SDL_Texture* texture = line->texture;
    if (degrees == 0) {
      // On whole pixels at a whole size, so that the copy is a plain blit.
      int w = static_cast<int>(std::lround(size.x)), h = static_cast<int>(std::lround(size.y));
      if (SDL_Texture* exact = ExactCopy(*line, w, h)) {
        texture = exact;
        size = {static_cast<float>(w), static_cast<float>(h)};
        // The edges are rounded rather than the centre, since a 5 pixel wide line on whole pixels
        // has its centre at a half.
        centre = {std::round(centre.x - size.x * 0.5f) + size.x * 0.5f,
                  std::round(centre.y - size.y * 0.5f) + size.y * 0.5f};
      }
    }
    canvas.DrawTexture(texture, centre, size, degrees, Color{1, 1, 1, alpha});
  }
}

void FontCache::DrawBlock(SdlCanvas& canvas, const std::string& text, Vec2 point, TextAnchor anchor,
                          float lineHeight, Color color, float degrees, float lineSpacing) {
  DrawLines(canvas, text, point, anchor, lineHeight, color.a, degrees, lineSpacing,
            [&](const std::string& l) -> const TextLine& { return Line(l, lineHeight, color); });
}

void FontCache::DrawOutlined(SdlCanvas& canvas, const std::string& text, Vec2 point,
                             TextAnchor anchor, float lineHeight, Color color, Color outline,
                             float outlineWidth, float lineSpacing) {
  // The angle is fixed at 0, so outlined lines always try ExactCopy. The fill's alpha fades the
  // outline with it.
  DrawLines(canvas, text, point, anchor, lineHeight, color.a, 0, lineSpacing,
            [&](const std::string& l) -> const TextLine& {
              return OutlinedLine(l, lineHeight, outlineWidth, color, outline);
            });
}

// Call once per frame: frame_ is the clock for every stamp, and ExactCopy takes frame_ - 1 to be
// the frame before.
void FontCache::EndFrame() {
  ++frame_;
  DropUnused(lines_, frame_);
  DropUnused(exact_, frame_);
  std::erase_if(asked_, [&](const auto& a) { return frame_ - a.second.frame > kFontKeepFrames; });
}
