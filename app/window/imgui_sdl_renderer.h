#pragma once
// Dear ImGui's draw lists on an SDL renderer, through SDL_RenderGeometryRaw
// (the vertex layout of ImGui is read in place). Owns the font atlas
// texture. Use with an ImGui context current; main thread only.

#include <SDL.h>

struct ImDrawData;

class ImGuiSdlRenderer {
 public:
  /// Builds the font atlas of the current ImGui context as a texture.
  explicit ImGuiSdlRenderer(SDL_Renderer* renderer);
  ~ImGuiSdlRenderer();
  ImGuiSdlRenderer(const ImGuiSdlRenderer&) = delete;
  ImGuiSdlRenderer& operator=(const ImGuiSdlRenderer&) = delete;

  /// Draws ImGui::GetDrawData() after ImGui::Render(), over the whole output.
  void Render(ImDrawData* data);

 private:
  SDL_Renderer* renderer_;
  SDL_Texture* font_ = nullptr;
};
