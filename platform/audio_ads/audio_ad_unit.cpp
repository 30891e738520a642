/*
 * Hands an ad unit's requests to the service under the unit's number; the ad's state and the logo
 * placement are kept there, not here. The service is held by reference, so it must outlive the
 * unit.
 */
#include "platform/audio_ads/audio_ad_unit.h"

#include "platform/audio_ads/audio_ad_service.h"

AudioAdUnit::AudioAdUnit(AudioAdService& service, AudioAdUnitType type, int id)
    : service_(service), type_(type), id_(id) {}

void AudioAdUnit::SetLogo(AudioLogoPosition position, int offsetX, int offsetY, int size) {
  // Starts from a fresh placement, so an earlier link to a rectangle, its canvas and its sizing
  // are dropped.
  AudioLogoPlacement logo;
  logo.mode = AudioLogoPlacement::Mode::Screen;
  logo.position = position;
  logo.offsetX = offsetX;
  logo.offsetY = offsetY;
  logo.size = size;
  service_.SetLogo(id_, logo);
}

void AudioAdUnit::LinkLogoToRect(AudioLogoPosition position, Handle<UIRect> rect,
                                 Handle<Canvas> canvas, AudioLogoSizing sizing) {
  // Starts from the stored placement to keep its size and offset: after SetLogo with size 48, a
  // Fixed logo in the rectangle still has 48.
  AudioLogoPlacement logo = service_.Logo(id_);
  logo.mode = AudioLogoPlacement::Mode::Rect;
  logo.position = position;
  logo.rect = rect;
  logo.canvas = canvas;
  logo.sizing = sizing;
  service_.SetLogo(id_, logo);
}

AudioLogoPlacement AudioAdUnit::logo() const {
  return service_.Logo(id_);
}

bool AudioAdUnit::IsAdAvailable() const {
  return service_.IsAdAvailable(id_);
}

void AudioAdUnit::ShowAd() {
  service_.ShowAd(id_);
}

void AudioAdUnit::CloseAd() {
  service_.CloseAd(id_);
}

void AudioAdUnit::Dispose() {
  service_.DisposeUnit(id_);
}

bool AudioAdUnit::IsPlaying() const {
  return service_.IsPlaying(id_);
}
