/*
 * Lets a fade animation steer a scene change. Awake protects the transfer's object from the scene
 * switch, then the animation's events arrive by name and are passed to the two private steps,
 * first activation and later removal.
 */
#include "sdk/extras/solvany_splash.h"

#include "engine/core/game_object.h"
#include "engine/fields/field_binder.h"
#include "engine/resources/asset_cache.h"

namespace Brindlo {

void SolvanySplash::Awake() {
  if (_sceneTransfer) DontDestroyOnLoad(_sceneTransfer->gameObject());
}

bool SolvanySplash::ReceiveAnimationEvent(std::string_view function) {
  if (function == "OnFadeComplete") {
    OnFadeComplete();
    return true;
  }
  if (function == "DestroyCanvas") {
    DestroyCanvas();
    return true;
  }
  // False tells the caller that the name is not one of this component's events.
  return false;
}

void SolvanySplash::OnFadeComplete() {
  // The operation is tested as well as the transfer, since the event may come when no load has
  // been started; nothing is activated then.
  if (_sceneTransfer && _sceneTransfer->_asyncOp)
    _sceneTransfer->_asyncOp->allowSceneActivation = true;
}

void SolvanySplash::DestroyCanvas() {
  if (_sceneTransfer) Destroy(_sceneTransfer->gameObject());
  // Runs even without a transfer, so the assets are freed in either case.
  AssetCache::UnloadUnusedAssets();
}

void SolvanySplash::Fields(FieldBinder& f) {
  f.Field("_sceneTransfer", &SolvanySplash::_sceneTransfer);
  f.Field("_canvasGroup", &SolvanySplash::_canvasGroup);
  f.Field("_fadeAnimator", &SolvanySplash::_fadeAnimator);
  f.Field("_logoImage", &SolvanySplash::_logoImage);
}

}  // namespace Brindlo
