#include "app/window/frame_drawer.h"

FrameDrawer::FrameDrawer(SDL_Renderer* renderer, MediationScreen* ads)
    : ads_(ads), scene_(renderer) {
  scene_.SetBodyView(&bodies_);
  scene_.AddOverlay([this](SdlCanvas& canvas, FontCache& fonts) {
    power_.Draw(canvas, fonts);
    ads_.Draw(canvas, fonts);
  });
}
