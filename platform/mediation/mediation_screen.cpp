/*
 * Turns the simulation's internal ad state into plain copies that a front end can draw. The
 * queries run a lambda through WithAds, which hands it the ads under the simulation's lock, and
 * return values that hold no reference into that state. A view can therefore be out of date as
 * soon as it is returned. The two close operations go the other way and change the simulation.
 */
#include "platform/mediation/mediation_screen.h"

#include <algorithm>

#include "platform/mediation/mediation_simulation.h"
#include "platform/services/service_clock.h"

using Ads = MediationSimulation::Ads;
using Unit = MediationSimulation::Unit;

// An ad counts as showing from the moment its show is accepted, so during the display latency
// secondsLeft exceeds length: with 0.5 s of latency, a 10 s ad starts at 10.5. The clamps keep
// both countdowns at 0 for an ad left up past its end.
std::optional<FullscreenAdView> MediationScreen::ShowingFullscreenAd() const {
  return simulation_.WithAds([](const Ads& ads, const ServiceThread&) {
    std::optional<FullscreenAdView> view;
    const double now = ServiceClock::Now();
    if (const auto& showing = ads.showing)
      view = FullscreenAdView{showing->format,
                              showing->adUnitId,
                              showing->ad.networkName,
                              std::max(0.0, showing->ends - now),
                              std::max(0.0, showing->closable - now),
                              showing->length};
    return view;
  });
}

bool MediationScreen::IsShowingFullscreenAd() const {
  return simulation_.WithAds(
      [](const Ads& ads, const ServiceThread&) { return ads.showing.has_value(); });
}

std::vector<BannerView> MediationScreen::Banners() const {
  return simulation_.WithAds([](const Ads& ads, const ServiceThread&) {
    std::vector<BannerView> out;
    for (const auto& [key, unit] : ads.units) {
      if (unit.format != MediationAdFormat::Banner || !unit.created || !unit.shown) continue;
      bool loaded = unit.state == Unit::State::Ready;
      // Cutting at the first colon keeps an ad unit ID with colons of its own whole, provided the
      // format label has none.
      out.push_back({key.substr(key.find(':') + 1), unit.position, loaded,
                     loaded ? unit.ad.networkName : std::string()});
    }
    return out;
  });
}

bool MediationScreen::BannerExists(const std::string& adUnitId) const {
  return simulation_.WithAds([&](const Ads& ads, const ServiceThread&) {
    const Unit* unit = ads.FindUnit(MediationAdFormat::Banner, adUnitId);
    return unit && unit->created;
  });
}

bool MediationScreen::IsDebuggerShown() const {
  return simulation_.WithAds(
      [](const Ads& ads, const ServiceThread&) { return ads.debuggerShown; });
}

std::optional<DebuggerView> MediationScreen::Debugger() const {
  return simulation_.WithAds([](const Ads& ads, const ServiceThread&) {
    std::optional<DebuggerView> view;
    if (!ads.debuggerShown) return view;
    view.emplace();
    view->initialized = ads.initialized;
    view->consent = ads.consentAtInit;
    for (int i = 0; i < 3; ++i) view->paid[i] = ads.paid[i];
    for (const auto& [key, unit] : ads.units) {
      // Destroying a banner leaves its entry in units, so created has to be checked here.
      if (unit.format == MediationAdFormat::Banner && !unit.created) continue;
      // A unit keeps its last ad after going back to Idle, so the state decides whether the
      // network is named.
      const bool loaded = unit.state == Unit::State::Ready || unit.state == Unit::State::Showing;
      view->units.push_back({unit.format, key.substr(key.find(':') + 1), unit.state,
                             loaded ? unit.ad.networkName : std::string()});
    }
    return view;
  });
}

void MediationScreen::CloseDebugger() {
  simulation_.WithAds([](Ads& ads, ServiceThread&) { ads.debuggerShown = false; });
}

void MediationScreen::CloseFullscreenAd() {
  simulation_.CloseFullscreen();
}
