#pragma once
// Everything a frame of the game shows, for one SDL renderer: the scene in
// the game's art (bodies between their physics steps), the HUD, the power
// meter when shown, the ads on top (the audio ad's logo among them) and the
// review service's rating dialog while it is open. The window and the screenshot writer each have
// one, so a screenshot is drawn by the same code as the window. Main thread only.

#include <SDL.h>

#include "app/window/ad_overlay.h"
#include "app/window/audio_logo_overlay.h"
#include "app/window/game_art.h"
#include "app/window/physics_body_view.h"
#include "app/window/power_controls.h"
#include "app/window/review_dialog.h"
#include "engine/render_sdl/scene_renderer.h"

class MediationScreen;

class FrameDrawer {
 public:
  /// ads may be null (no ads drawn). Both pointers are borrowed.
  FrameDrawer(SDL_Renderer* renderer, MediationScreen* ads);

  /// Draws a frame of width x height pixels into the renderer's viewport.
  void Draw(int width, int height) { scene_.Draw(width, height); }

  SceneRenderer& scene() { return scene_; }
  PhysicsBodyView& bodies() { return bodies_; }
  const AdOverlay& ads() const { return ads_; }
  PowerControls& power() { return power_; }
  const GameArt& art() const { return art_; }

  /// A press on the overlays (the review dialog, the ads, then the power controls) at a
  /// screen point of a width x height frame: true when one of them took it.
  bool HandlePress(Vec2 screen, int width, int height) const {
    return review_.HandlePress(screen, width, height) || ads_.HandlePress(screen, width, height) ||
           (PowerInPlay() && power_.HandlePress(screen, width, height));
  }
  /// The review dialog, a fullscreen ad or the debugger screen covers the
  /// game: what is meant for the game (its keys) waits until it is gone.
  bool CoversGame() const { return ReviewDialog::Open() || ads_.CoversGame(); }

 private:
  /// The power meter belongs to the game's play: not on the splash or any
  /// other scene without the game, nor during an ending.
  bool PowerInPlay() const;

  PhysicsBodyView bodies_;
  AdOverlay ads_;
  AudioLogoOverlay audioLogo_;
  ReviewDialog review_;
  PowerControls power_;
  GameArt art_;
  SceneRenderer scene_;
};
