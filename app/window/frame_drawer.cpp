#include "app/window/frame_drawer.h"

#include "app/window/sdk_ui_painters.h"

FrameDrawer::FrameDrawer(SDL_Renderer* renderer, MediationScreen* ads)
    : ads_(ads), scene_(renderer) {
  scene_.SetBodyView(&bodies_);
  AddSdkUiPainters(scene_);
  scene_.AddOverlay([this](SdlCanvas& canvas, FontCache& fonts) {
    power_.Draw(canvas, fonts);
    ads_.Draw(canvas, fonts);
    review_.Draw(canvas, fonts);
  });
}
