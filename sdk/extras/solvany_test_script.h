#pragma once
// The controller of the SDK test scene: a panel of buttons that starts the
// ads manager, shows and hides each ad kind, disables ad kinds, places the
// audio-ad logo, sends stage events, opens the mediation debugger and asks
// for a review. Every frame it sets the ad buttons' captions and enabled
// states from the ads manager's readiness, and it covers the screen with a
// loading overlay while a fullscreen ad is shown.
//
// Threads: main thread, except OnRewarededReady and HideBadCanvas, which run
// where the ads manager's events are raised (possibly the mediation
// service's thread); HideBadCanvas hands the overlay change to the main
// thread through the dispatcher.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_rect.h"

class FieldBinder;

namespace Brindlo {

class SolvanyTestScript : public Component {
 public:
  /// Full-screen loading overlay, shown around fullscreen ads.
  Handle<GameObject> _bigBadCanvas;
  /// Where Ads_SetPlayOnPos links the audio-ad logo.
  Handle<UIRect> _playonAdUnitAnchor;
  Handle<UIButton> _initializeAdsManagerButton;
  Handle<UIButton> _showInterstitialButton;
  Handle<UIButton> _showRewardedButton;
  Handle<UIButton> _showBannerButton;
  Handle<UIButton> _hideBannerButton;

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // ---- button handlers -----------------------------------------------------
  void Ads_InitializeAdsManager();
  void Ads_ShowIS();
  void Ads_ShowRV();
  void Ads_ShowBN();
  void Ads_HideBN();
  void Ads_SetPlayOnPos();
  void Ads_ShowPlayOn();
  void Ads_HidePlayOn();
  void Ads_DisableIS();
  void Ads_DisableRV();
  void Ads_DisableBN();
  void Events_TryStage(int stageNum);
  void Events_ClearStage(int stageNum);
  void Show_MediationDebugger();
  void Show_Review();

  /// The handlers above by name, for the scene's button wiring.
  static const std::vector<std::string>& HandlerNames();
  /// Runs the handler called name (stageNum for the two event handlers);
  /// false when there is none.
  bool Invoke(std::string_view name, int stageNum);

  // ---- ads manager event handlers -----------------------------------------
  void HideInitializeAdsManagerButton();
  void OnRewarededReady();
  void ShowBadCanvas();
  void HideBadCanvas();

  static void Fields(FieldBinder& f);

 private:
  Action<> Bound(void (SolvanyTestScript::*handler)(), int id);
  void Subscribe();
  void Unsubscribe();
  void UpdateInterstitialButton();
  void UpdateRewardedButton();
  void UpdateBannerButtons();
};

/// Sets the caption of a button: the text on it or among its descendants.
void SetButtonCaption(UIButton& button, const std::string& caption);
/// The caption of a button, or "" without a text.
std::string ButtonCaption(const UIButton& button);

}  // namespace Brindlo
