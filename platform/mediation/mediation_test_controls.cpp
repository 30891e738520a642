/*
 * Steers the mediation simulation from tests by reading and changing its shared Ads through
 * WithAds. Forced outcomes are only left on the unit here, for a later load or show to find. The
 * getters hand back copies made under the lock, so a result is a snapshot that later activity does
 * not change. RaiseReward alone goes through an operation of the simulation itself.
 */
#include "platform/mediation/mediation_test_controls.h"

using Ads = MediationSimulation::Ads;
using Unit = MediationSimulation::Unit;

void MediationTestControls::ForceNextLoad(MediationAdFormat format, const std::string& adUnitId,
                                          bool fill, MediationErrorCode code) {
  simulation_.WithAds([&](Ads& ads, ServiceThread&) {
    // Outcomes join the back of a queue, so two calls in a row keep both, in call order.
    ads.UnitOf(format, adUnitId).forced.push_back({fill, code});
  });
}

void MediationTestControls::FailNextShow(MediationAdFormat format, const std::string& adUnitId) {
  // A flag rather than a count: two calls before the next show ask for one failure, not two.
  simulation_.WithAds(
      [&](Ads& ads, ServiceThread&) { ads.UnitOf(format, adUnitId).failNextShow = true; });
}

void MediationTestControls::RaiseReward(const std::string& adUnitId) {
  simulation_.RaiseReward(adUnitId);
}

std::vector<MediationLoadRequest> MediationTestControls::LoadRequests() const {
  // The lambda returns by value, so the list is copied while the lock is held. A reference would
  // pass through WithAds, whose return type is decltype(auto), and be read after unlocking.
  return simulation_.WithAds([](const Ads& ads, const ServiceThread&) { return ads.loads; });
}

std::any MediationTestControls::LocalExtraParameter(MediationAdFormat format,
                                                    const std::string& adUnitId,
                                                    const std::string& key) const {
  return simulation_.WithAds([&](const Ads& ads, const ServiceThread&) {
    const Unit* unit = ads.FindUnit(format, adUnitId);
    // An unknown unit and an unknown key both give an empty any, so the caller cannot tell them
    // apart.
    if (!unit) return std::any();
    auto it = unit->extras.find(key);
    return it == unit->extras.end() ? std::any() : it->second;
  });
}

MediationConsent MediationTestControls::ConsentAtInitialization() const {
  return simulation_.WithAds(
      [](const Ads& ads, const ServiceThread&) { return ads.consentAtInit; });
}

std::thread::id MediationTestControls::CallbackThreadId() const {
  // Reconfigure starts a new callback thread, so an id read before it no longer applies.
  return simulation_.WithAds([](const Ads&, const ServiceThread& thread) { return thread.Id(); });
}

// The format's integer value is the index into paid, which has three slots, so it must lie from 0
// to 2.
int MediationTestControls::PaidImpressions(MediationAdFormat format) const {
  return simulation_.WithAds(
      [&](const Ads& ads, const ServiceThread&) { return ads.paid[static_cast<int>(format)]; });
}
