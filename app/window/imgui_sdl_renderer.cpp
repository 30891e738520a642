/*
 * Replays ImGui's finished draw lists as SDL_RenderGeometryRaw calls. The constructor uploads the
 * current context's font atlas and hands its texture to ImGui as the atlas id, which text commands
 * later carry back to Render. Render gives each drawn command its own clip and texture. It changes
 * the renderer's viewport, scale and clip on the way, so it saves them first and restores them at
 * the end.
 */
#include "app/window/imgui_sdl_renderer.h"

#include <imgui.h>

#include <cmath>
#include <cstddef>

ImGuiSdlRenderer::ImGuiSdlRenderer(SDL_Renderer* renderer) : renderer_(renderer) {
  ImGuiIO& io = ImGui::GetIO();
  io.BackendRendererName = "fishfling_sdl_geometry";
  // Commands carry vertex offsets; we pass offset pointers to SDL.
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  // The atlas keeps ownership of these pixels; they are copied into the texture below and not
  // freed here.
  unsigned char* pixels = nullptr;
  int w = 0, h = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
  // RGBA32 is SDL's name for R, G, B, A bytes in memory: the atlas's layout.
  font_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
  if (font_) {
    // The pitch is four bytes a pixel: an atlas 512 pixels wide has rows of 2048 bytes.
    SDL_UpdateTexture(font_, nullptr, pixels, w * 4);
    SDL_SetTextureBlendMode(font_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(font_, SDL_ScaleModeLinear);
  }
  io.Fonts->SetTexID(static_cast<ImTextureID>(font_));
}

ImGuiSdlRenderer::~ImGuiSdlRenderer() {
  // The ImGui context may have been destroyed first. If one is still current, its atlas must not
  // keep the id of a texture that is about to go.
  if (ImGui::GetCurrentContext()) ImGui::GetIO().Fonts->SetTexID(nullptr);
  if (font_) SDL_DestroyTexture(font_);
}

void ImGuiSdlRenderer::Render(ImDrawData* data) {
  if (!data || data->CmdListsCount == 0) return;
  SDL_Rect oldViewport;
  SDL_RenderGetViewport(renderer_, &oldViewport);
  SDL_bool oldClipOn = SDL_RenderIsClipEnabled(renderer_);
  SDL_Rect oldClip;
  SDL_RenderGetClipRect(renderer_, &oldClip);
  float oldScaleX, oldScaleY;
  SDL_RenderGetScale(renderer_, &oldScaleX, &oldScaleY);
  SDL_RenderSetViewport(renderer_, nullptr);
  // ImGui works in window points; SDL scales them (and the clip) to output pixels.
  SDL_RenderSetScale(renderer_, data->FramebufferScale.x, data->FramebufferScale.y);

  const ImVec2 origin = data->DisplayPos;
  for (int n = 0; n < data->CmdListsCount; ++n) {
    const ImDrawList* list = data->CmdLists[n];
    const ImDrawVert* vertices = list->VtxBuffer.Data;
    const ImDrawIdx* indices = list->IdxBuffer.Data;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
      // A callback command carries no triangles. ImDrawCallback_ResetRenderState is a marker value
      // and not a real function, so calling it would crash; it needs no work here because clip and
      // texture are set again for each drawn command.
      if (cmd.UserCallback) {
        if (cmd.UserCallback != ImDrawCallback_ResetRenderState) cmd.UserCallback(list, &cmd);
        continue;
      }
      float x0 = cmd.ClipRect.x - origin.x, y0 = cmd.ClipRect.y - origin.y;
      float x1 = cmd.ClipRect.z - origin.x, y1 = cmd.ClipRect.w - origin.y;
      if (x1 <= x0 || y1 <= y0) continue;
      SDL_Rect clip{static_cast<int>(x0), static_cast<int>(y0),
                    static_cast<int>(std::ceil(x1 - x0)), static_cast<int>(std::ceil(y1 - y0))};
      SDL_RenderSetClipRect(renderer_, &clip);
      // Indices count from the command's own vertex offset, so the base pointer moves and the
      // vertex count passed below is what remains after it. With 16-bit indices this lets a list
      // hold more than 65536 vertices.
      const ImDrawVert* v = vertices + cmd.VtxOffset;
      const int stride = static_cast<int>(sizeof(ImDrawVert));
      // ImGui packs colours as R, G, B, A bytes: the layout of SDL_Color.
      SDL_RenderGeometryRaw(renderer_, static_cast<SDL_Texture*>(cmd.TextureId), &v->pos.x, stride,
                            reinterpret_cast<const SDL_Color*>(&v->col), stride, &v->uv.x, stride,
                            list->VtxBuffer.Size - static_cast<int>(cmd.VtxOffset),
                            indices + cmd.IdxOffset, static_cast<int>(cmd.ElemCount),
                            static_cast<int>(sizeof(ImDrawIdx)));
    }
  }
  // SDL reads viewport and clip rectangles in units of the current scale, so the old scale has to
  // be back before the two rectangles are.
  SDL_RenderSetScale(renderer_, oldScaleX, oldScaleY);
  SDL_RenderSetViewport(renderer_, &oldViewport);
  SDL_RenderSetClipRect(renderer_, oldClipOn ? &oldClip : nullptr);
}
