#pragma once
// Filled shapes, thick lines and textures on an SDL renderer, in screen
// pixels with x to the right and y up (the engine's screen coordinates).
// Everything goes through SDL_RenderGeometry, so the same calls draw into a
// window and into an offscreen software surface. Main thread only.

#include <SDL.h>

#include <vector>

#include "engine/core/math.h"

class SdlCanvas {
 public:
  /// Draws on renderer, whose output is width x height pixels. Borrows it,
  /// and stamps when given: small translucent discs are then copied from
  /// its textures.
  SdlCanvas(SDL_Renderer* renderer, int width, int height, class StampCache* stamps = nullptr);

  SDL_Renderer* renderer() const { return renderer_; }
  int width() const { return width_; }
  int height() const { return height_; }

  /// A vertical gradient over the whole output, top colour to bottom colour.
  void FillGradient(Color top, Color bottom);
  /// An axis-aligned rectangle; min is its bottom-left corner.
  void FillRect(Vec2 min, Vec2 max, Color color);
  /// A rectangle with rounded corners of radius pixels.
  void FillRoundedRect(Vec2 min, Vec2 max, float radius, Color color);
  /// A simple polygon (convex or not), corners in order.
  void FillPolygon(const std::vector<Vec2>& corners, Color color);
  void FillCircle(Vec2 centre, float radius, Color color);
  /// A convex polygon, corners in order (a fan: no triangulation).
  void FillConvex(const std::vector<Vec2>& corners, Color color);
  /// A convex polygon with one colour per corner, blended across it.
  void FillConvexShaded(const std::vector<Vec2>& corners, const std::vector<Color>& colors);
  /// Triangles over points with one colour per point (indices: three per triangle).
  void FillMesh(const std::vector<Vec2>& points, const std::vector<Color>& colors,
                const std::vector<int>& indices);
  /// A rounded rectangle shaded from top to bottom.
  void FillRoundedRectGradient(Vec2 min, Vec2 max, float radius, Color top, Color bottom);
  /// Triangles given as corner triples.
  void FillTriangles(const std::vector<Vec2>& corners, Color color);
  /// A polyline of the given width, with round joints and caps.
  void StrokePolyline(const std::vector<Vec2>& points, float width, Color color);
  /// A texture into the rectangle centred on centre, turned by degrees
  /// counter-clockwise, tinted by color.
  void DrawTexture(SDL_Texture* texture, Vec2 centre, Vec2 size, float degrees, Color color);

  /// Batching: AppendCircle adds a disc to a pending batch that Flush draws
  /// in one call (particles, joints).
  void AppendCircle(Vec2 centre, float radius, Color color);
  /// A convex polygon added to the pending batch.
  void AppendConvex(const std::vector<Vec2>& corners, Color color);
  void Flush();

  /// Segments used for a circle of the given pixel radius (more when larger).
  static int CircleSegments(float radius);
  /// The corners of a rounded rectangle, counter-clockwise, steps per corner.
  static std::vector<Vec2> RoundedRectCorners(Vec2 min, Vec2 max, float radius, int steps = 6);

 private:
  struct Batch {
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
  };
  SDL_Vertex Vertex(Vec2 p, SDL_Color c) const;
  void AddCircle(Batch& b, Vec2 centre, float radius, SDL_Color c) const;
  void AddConvex(Batch& b, const std::vector<Vec2>& corners, const SDL_Color* colors,
                 std::size_t colorCount) const;
  /// A convex polygon as horizontal strips between its corners' heights:
  /// the software renderer walks (and, blending, copies) each triangle's
  /// bounding box, and a fan's long triangles each span most of the polygon.
  void AddConvexStrips(Batch& b, const std::vector<Vec2>& corners, SDL_Color c) const;
  void Draw(Batch& b);

  SDL_Renderer* renderer_;
  int width_, height_;
  class StampCache* stamps_;
  Batch scratch_;  // one shape at a time
  Batch pending_;  // AppendCircle until Flush
};

/// Converts a colour from 0..1 floats to SDL's bytes (clamped).
SDL_Color ToSdlColor(Color c);
