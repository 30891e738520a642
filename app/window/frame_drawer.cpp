/*
 * Wires the scene renderer to its painters and draws the overlays from back to front, the reverse
 * of the order in which HandlePress offers them a press.
 */
#include "app/window/frame_drawer.h"

#include "app/window/sdk_ui_painters.h"
#include "game/fish_controller.h"
#include "game/game_manager.h"
#include "platform/audio_ads/audio_ad_service.h"

FrameDrawer::FrameDrawer(SDL_Renderer* renderer, MediationScreen* ads)
    : ads_(ads), audioLogo_(&AudioAdService::Get()), scene_(renderer) {
  scene_.SetBodyView(&bodies_);
  AddSdkUiPainters(scene_);
  scene_.SetArt(&art_);
  // Looks the game up at each call, as the manager or its fish controller may be absent; the meter
  // then reads zero.
  power_.value = [] {
    GameManager* gm = GameManager::inst.Get();
    return gm && gm->fishController ? gm->fishController->jumpPower : 0.0f;
  };
  scene_.AddOverlay([this](SdlCanvas& canvas, FontCache& fonts) {
    if (PowerInPlay()) power_.Draw(canvas, fonts);
    audioLogo_.Draw(canvas, fonts);
    ads_.Draw(canvas, fonts);
    review_.Draw(canvas, fonts);
  });
}

bool FrameDrawer::PowerInPlay() const {
  GameManager* gm = GameManager::inst.Get();
  return gm && gm->fishController && !art_.EndingShown();
}
