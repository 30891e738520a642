#pragma once
// One ad unit of the audio-ad service (made by AudioAdService::CreateAdUnit).
// The unit loads an ad by itself once the service is initialised; when one
// is available ShowAd plays it: the spoken spot through the engine's mixer
// while the logo is shown where the unit places it. The impression is
// reported through the listener on the service's thread; after the spot (or
// CloseAd) the unit loads its next ad.
//
// Threads: IsAdAvailable, ShowAd and CloseAd may be called from any thread;
// the logo settings and Dispose are main-thread calls. Listener events are
// raised on the service's thread.

#include <memory>

#include "engine/core/event.h"
#include "platform/audio_ads/audio_impression.h"
#include "platform/audio_ads/audio_logo.h"

class AudioAdService;

/// The unit's events.
struct AudioAdUnitListener {
  /// One paid impression of the unit's ad.
  Event<const AudioImpressionData&> OnImpression;
};

class AudioAdUnit {
 public:
  AudioAdUnitListener listener;

  AudioAdUnitType type() const { return type_; }
  /// Places the logo at a screen position, offset and size in pixels.
  void SetLogo(AudioLogoPosition position, int offsetX, int offsetY, int size);
  /// Places the logo at a position inside a UI rectangle of its canvas.
  void LinkLogoToRect(AudioLogoPosition position, Handle<UIRect> rect, Handle<Canvas> canvas,
                      AudioLogoSizing sizing);
  AudioLogoPlacement logo() const;

  bool IsAdAvailable() const;
  /// Plays the available ad; does nothing without one.
  void ShowAd();
  /// Stops the ad that plays, if any.
  void CloseAd();
  /// Ends the unit: nothing more loads or plays.
  void Dispose();
  bool IsPlaying() const;

  AudioAdUnit(AudioAdService& service, AudioAdUnitType type, int id);

 private:
  AudioAdService& service_;
  AudioAdUnitType type_;
  int id_;
};
