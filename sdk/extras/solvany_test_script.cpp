/*
 * Connects the test panel to the ads manager. A tap arrives at Invoke as a name, which is looked
 * up in one table and run as a member call. The ads manager's events come in through subscriptions
 * made in Start and removed in OnDestroy. Update polls the ads manager each frame and sets the ad
 * buttons from what it reads, so the tap handlers do not touch the buttons themselves.
 */
#include "sdk/extras/solvany_test_script.h"

#include <fmt/format.h>

#include <functional>

#include "engine/core/engine.h"
#include "engine/fields/field_binder.h"
#include "engine/ui/canvas.h"
#include "engine/ui/ui_text.h"
#include "platform/mediation/mediation_service.h"
#include "sdk/ads/ads_manager.h"
#include "sdk/core/main_thread_dispatcher.h"
#include "sdk/core/solvany_logger.h"
#include "sdk/core/solvany_settings.h"
#include "sdk/events/event_tracker.h"
#include "sdk/extras/review.h"

namespace Brindlo {

namespace {

using Self = SolvanyTestScript;
using Handler = std::function<void(Self&, int)>;

// A handler can be reached by name only once it has a row here. The lambdas give all rows one
// signature: the two stage handlers use the number, the others drop it. The table is built on
// first use and serves both HandlerNames and Invoke.
const std::vector<std::pair<std::string, Handler>>& Handlers() {
  static const std::vector<std::pair<std::string, Handler>> handlers{
      {"Ads_InitializeAdsManager", [](Self& s, int) { s.Ads_InitializeAdsManager(); }},
      {"Ads_ShowIS", [](Self& s, int) { s.Ads_ShowIS(); }},
      {"Ads_ShowRV", [](Self& s, int) { s.Ads_ShowRV(); }},
      {"Ads_ShowBN", [](Self& s, int) { s.Ads_ShowBN(); }},
      {"Ads_HideBN", [](Self& s, int) { s.Ads_HideBN(); }},
      {"Ads_SetPlayOnPos", [](Self& s, int) { s.Ads_SetPlayOnPos(); }},
      {"Ads_ShowPlayOn", [](Self& s, int) { s.Ads_ShowPlayOn(); }},
      {"Ads_HidePlayOn", [](Self& s, int) { s.Ads_HidePlayOn(); }},
      {"Ads_DisableIS", [](Self& s, int) { s.Ads_DisableIS(); }},
      {"Ads_DisableRV", [](Self& s, int) { s.Ads_DisableRV(); }},
      {"Ads_DisableBN", [](Self& s, int) { s.Ads_DisableBN(); }},
      {"Events_TryStage", [](Self& s, int stage) { s.Events_TryStage(stage); }},
      {"Events_ClearStage", [](Self& s, int stage) { s.Events_ClearStage(stage); }},
      {"Show_MediationDebugger", [](Self& s, int) { s.Show_MediationDebugger(); }},
      {"Show_Review", [](Self& s, int) { s.Show_Review(); }},
  };
  return handlers;
}

// An unassigned button is skipped, so a scene may leave out part of the panel.
void SetInteractable(const Handle<UIButton>& button, bool interactable) {
  if (button) button->interactable = interactable;
}

void SetCaption(const Handle<UIButton>& button, const std::string& caption) {
  if (button) SetButtonCaption(*button, caption);
}

// Searches depth first and tests the object before its children, so a tagged parent wins over a
// tagged descendant, and an earlier child's whole branch is searched before the next child.
GameObject* FindTagged(GameObject& object, std::string_view tag) {
  if (object.CompareTag(tag)) return &object;
  for (int i = 0; i < object.ChildCount(); ++i)
    if (GameObject* found = FindTagged(object.Child(i), tag)) return found;
  return nullptr;
}

// The object tagged "MainCamera" in the scenes, as the engine's main camera is found.
GameObject* FindMainCamera() {
  for (auto& scene : Engine::Get().Scenes())
    for (int i = 0; i < scene->RootCount(); ++i)
      if (GameObject* found = FindTagged(scene->Root(i), "MainCamera")) return found;
  return nullptr;
}

}  // namespace

// A button without a text is left as it is.
void SetButtonCaption(UIButton& button, const std::string& caption) {
  if (UIText* text = button.gameObject().GetComponentInChildren<UIText>(true)) text->text = caption;
}

std::string ButtonCaption(const UIButton& button) {
  UIText* text = button.gameObject().GetComponentInChildren<UIText>(true);
  return text ? text->text : std::string();
}

// Copied once from the handler table, in its order, so the list of valid names cannot differ from
// what Invoke accepts.
const std::vector<std::string>& SolvanyTestScript::HandlerNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& [name, handler] : Handlers()) out.push_back(name);
    return out;
  }();
  return names;
}

// The match is exact and case-sensitive: "Ads_ShowIS" runs its handler, while "ads_showis" runs
// nothing and gives false.
bool SolvanyTestScript::Invoke(std::string_view name, int stageNum) {
  for (const auto& [handlerName, handler] : Handlers())
    if (handlerName == name) {
      handler(*this, stageNum);
      return true;
    }
  return false;
}

// Without a tagged camera in the scenes the ads manager is not given one, but the subscriptions
// are made all the same.
void SolvanyTestScript::Start() {
  Subscribe();
  if (GameObject* camera = FindMainCamera())
    AdsManager::ChangeAdvertyCamera(Handle<GameObject>(camera));
}

namespace {

// The subscriptions of the table: event, handler, and the handler's number,
// which makes the identity of the subscription (see Bound).
struct Subscription {
  StaticEvent& (*event)();
  void (Self::*handler)();
  int id;
};

// OnInitialized and OnRewardedAdLoaded are event objects, while the table stores functions that
// return an event. These two wrappers give them the form the other events already have.
StaticEvent& Initialized() {
  return AdsManager::OnInitialized;
}
StaticEvent& RewardedLoaded() {
  return AdsManager::OnRewardedAdLoaded;
}

// Rows with the same handler share its number: ShowBadCanvas is 2 on both events that come before
// an ad. A new handler needs an unused number, or Bound would give it the identity of another
// handler.
const Subscription kSubscriptions[] = {
    {&Initialized, &Self::HideInitializeAdsManagerButton, 0},
    {&RewardedLoaded, &Self::OnRewarededReady, 1},
    {&AdsManager::OnBeforeInterstitial, &Self::ShowBadCanvas, 2},
    {&AdsManager::OnBeforeRewarded, &Self::ShowBadCanvas, 2},
    {&AdsManager::OnAfterInterstitial, &Self::HideBadCanvas, 3},
    {&AdsManager::OnAfterRewarded, &Self::HideBadCanvas, 3},
};

}  // namespace

// Through a handle: an engine that ends destroys the script without
// OnDestroy, and the static events outlive it. The identity is an address
// inside this script's own storage, one per handler, so that "remove, then
// add" finds exactly this script's subscription of that handler.
Action<> SolvanyTestScript::Bound(void (SolvanyTestScript::*handler)(), int id) {
  // Numbers 0 to 3 give four neighbouring byte addresses. They serve as keys only, so a number
  // must stay below the object's size to keep clear of other objects' keys.
  const void* identity = reinterpret_cast<const char*>(this) + id;
  return Action<>(identity, [self = Handle<SolvanyTestScript>(this), handler] {
    if (SolvanyTestScript* s = self.Get()) (s->*handler)();
  });
}

void SolvanyTestScript::Subscribe() {
  // Remove first, so that each handler is subscribed exactly once.
  Unsubscribe();
  for (const Subscription& s : kSubscriptions) s.event() += Bound(s.handler, s.id);
}

void SolvanyTestScript::Unsubscribe() {
  // Each action is built anew, and removal relies on its identity matching the one that was added.
  // Subscribe also calls this before anything was added.
  for (const Subscription& s : kSubscriptions) s.event() -= Bound(s.handler, s.id);
}

void SolvanyTestScript::OnDestroy() {
  // The events are static: a handler left behind would call a destroyed component.
  Unsubscribe();
}

void SolvanyTestScript::Update() {
  // The polling below would log the ads manager's lines about missing units
  // every frame; only warnings and errors pass while it runs.
  LogLevel remembered = SolvanySettings::GetLogLevel();
  // The level is a shared setting, so it has to be put back after the last of the three polls, or
  // information lines would stay off for the whole SDK.
  SolvanySettings::SetLogLevel(LogLevel::Warning);
  UpdateInterstitialButton();
  UpdateRewardedButton();
  UpdateBannerButtons();
  SolvanySettings::SetLogLevel(remembered);
}

void SolvanyTestScript::UpdateInterstitialButton() {
  if (!AdsManager::IsInterstitialReady()) {
    SetCaption(_showInterstitialButton, "Loading Interstitial..");
    SetInteractable(_showInterstitialButton, false);
    return;
  }
  float wait = AdsManager::GetTimeUntilNextInterstitial();
  if (wait > 0) {
    SetCaption(_showInterstitialButton, fmt::format("Waiting for {:.2f} seconds..", wait));
    SetInteractable(_showInterstitialButton, false);
  } else {
    SetCaption(_showInterstitialButton, "Show Interstitial");
    SetInteractable(_showInterstitialButton, true);
  }
}

void SolvanyTestScript::UpdateRewardedButton() {
  bool ready = AdsManager::IsRewardedReady();
  SetCaption(_showRewardedButton, ready ? "Show Rewarded" : "Loading Rewarded..");
  SetInteractable(_showRewardedButton, ready);
}

// With a banner ready, exactly one of the two buttons is enabled, depending on whether it is
// displayed; otherwise both are disabled.
void SolvanyTestScript::UpdateBannerButtons() {
  if (!AdsManager::IsBannerReady()) {
    SetInteractable(_showBannerButton, false);
    SetInteractable(_hideBannerButton, false);
    return;
  }
  bool displayed = AdsManager::IsBannerDisplayed();
  SetInteractable(_showBannerButton, !displayed);
  SetInteractable(_hideBannerButton, displayed);
}

void SolvanyTestScript::Ads_InitializeAdsManager() {
  AdsManager::Initialize(AdType::All);
}
void SolvanyTestScript::Ads_ShowIS() {
  AdsManager::ShowInterstitial();
}
void SolvanyTestScript::Ads_ShowRV() {
  // The callback stands in for a real reward and only writes a log line.
  AdsManager::ShowRewarded([] { SolvanyLogger::Info("-- Your Reward --"); });
}
void SolvanyTestScript::Ads_ShowBN() {
  AdsManager::ShowBanner();
}
void SolvanyTestScript::Ads_HideBN() {
  AdsManager::HideBanner();
}
void SolvanyTestScript::Ads_SetPlayOnPos() {
  if (!_playonAdUnitAnchor) return;
  // The canvas is looked up from the anchor at each press, so an anchor moved under another canvas
  // is linked correctly by the next press.
  Canvas* canvas = _playonAdUnitAnchor->gameObject().GetComponentInParent<Canvas>();
  AdsManager::LinkLogoToRect(AudioLogoPosition::Centered, _playonAdUnitAnchor,
                             Handle<Canvas>(canvas));
}
void SolvanyTestScript::Ads_ShowPlayOn() {
  AdsManager::ShowPlayOn();
}
void SolvanyTestScript::Ads_HidePlayOn() {
  AdsManager::HidePlayOn();
}
void SolvanyTestScript::Ads_DisableIS() {
  AdsManager::DisableAdType(AdType::Interstitial);
}
void SolvanyTestScript::Ads_DisableRV() {
  AdsManager::DisableAdType(AdType::Rewarded);
}
void SolvanyTestScript::Ads_DisableBN() {
  AdsManager::DisableAdType(AdType::Banner);
}
// The tap's stage number goes out with the fixed label "Stage", the same one Events_ClearStage
// uses.
void SolvanyTestScript::Events_TryStage(int stageNum) {
  EventTracker::TryStage(stageNum, "Stage");
}
void SolvanyTestScript::Events_ClearStage(int stageNum) {
  EventTracker::ClearStage(stageNum, "Stage");
}
void SolvanyTestScript::Show_MediationDebugger() {
  MediationService::Get().ShowMediationDebugger();
}
void SolvanyTestScript::Show_Review() {
  Review::RequestReview();
}

// Update does not touch this button, so it stays disabled once the event has come.
void SolvanyTestScript::HideInitializeAdsManagerButton() {
  SetInteractable(_initializeAdsManagerButton, false);
  SetCaption(_initializeAdsManagerButton, "Ads Manager Initialized");
}

void SolvanyTestScript::OnRewarededReady() {
  SolvanyLogger::Info("REWARED IS READY");
}

// This runs on the main thread and may change the scene directly, where HideBadCanvas has to queue
// its change.
void SolvanyTestScript::ShowBadCanvas() {
  SolvanyLogger::Info("SHOW LOADING CANVAS");
  if (_bigBadCanvas) _bigBadCanvas->SetActive(true);
}

void SolvanyTestScript::HideBadCanvas() {
  SolvanyLogger::Info("HIDE LOADING CANVAS");
  // Raised on the mediation service's thread when an ad closes: the scene is
  // changed on the main thread only.
  Handle<GameObject> overlay = _bigBadCanvas;
  // The lambda holds a copy of the handle and not the script, so it can still run after the script
  // is gone. The overlay is tested when the lambda runs, as it may have been destroyed in between.
  MainThreadDispatcher::Instance()->Enqueue([overlay] {
    if (overlay) overlay->SetActive(false);
  });
}

void SolvanyTestScript::Fields(FieldBinder& f) {
  f.Field("_bigBadCanvas", &Self::_bigBadCanvas);
  f.Field("_playonAdUnitAnchor", &Self::_playonAdUnitAnchor);
  f.Field("_initializeAdsManagerButton", &Self::_initializeAdsManagerButton);
  f.Field("_showInterstitialButton", &Self::_showInterstitialButton);
  f.Field("_showRewardedButton", &Self::_showRewardedButton);
  f.Field("_showBannerButton", &Self::_showBannerButton);
  f.Field("_hideBannerButton", &Self::_hideBannerButton);
}

}  // namespace Brindlo
