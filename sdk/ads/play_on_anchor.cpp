/*
 * Binds the component's scene field and hands its rectangle and canvas to the ads manager. Awake
 * looks up both handles and Start tries the link; if that returns false, the service's ready event
 * runs LinkLogoToRect for one last try. The component destroys itself after its final attempt.
 */
#include "sdk/ads/play_on_anchor.h"

#include "engine/core/engine.h"
#include "engine/fields/field_binder.h"
#include "engine/fields/field_codec.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_rect.h"
#include "platform/audio_ads/audio_ad_service.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/core/solvany_logger.h"

// Must stand before Fields, whose binding of _anchor instantiates this codec.
template <>
struct FieldCodec<AudioLogoPosition> {
  static bool Read(const nlohmann::json& v, AudioLogoPosition& out, BindContext&,
                   std::string& error) {
    return ReadEnum(v, out, kAudioLogoPositionNames, error);
  }
};

namespace Brindlo {

namespace {

// Starts at the object itself, so its own canvas wins over a parent's; null when the chain has
// none.
Canvas* NearestCanvas(GameObject& object) {
  for (GameObject* o = &object; o; o = o->parent())
    if (Canvas* canvas = o->GetComponent<Canvas>()) return canvas;
  return nullptr;
}

}  // namespace

PlayOnAnchor::~PlayOnAnchor() {
  StopWaitingForTheService();
}

void PlayOnAnchor::Fields(FieldBinder& f) {
  f.Field("_anchor", &PlayOnAnchor::_anchor);
}

void PlayOnAnchor::Awake() {
  _rt = Handle<UIRect>(GetComponent<UIRect>());
  _canvas = Handle<Canvas>(NearestCanvas(gameObject()));
  if (!_canvas) SolvanyLogger::Error("PlayOnAnchor must be a descendant of Canvas!");
}

void PlayOnAnchor::Start() {
  if (AdsManager::LinkLogoToRect(_anchor, _rt, _canvas)) {
    Destroy(*this);
    return;
  }
  StopWaitingForTheService();
  AudioAdService::OnInitializationFinished += Event<>::Handler(this, [this] { LinkLogoToRect(); });
}

// The event finds the entry by its owner, so an empty callback is enough to remove it.
void PlayOnAnchor::StopWaitingForTheService() {
  AudioAdService::OnInitializationFinished -= Event<>::Handler(this, {});
}

void PlayOnAnchor::LinkLogoToRect() {
  AdsManager::LinkLogoToRect(_anchor, _rt, _canvas);
  Destroy(*this);
}

void PlayOnAnchor::OnDisable() {
  StopWaitingForTheService();
}

}  // namespace Brindlo
