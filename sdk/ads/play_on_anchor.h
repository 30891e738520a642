#pragma once
// A UI component that a scene places where the audio-ad logo should appear:
// when it starts it hands its rectangle (and the nearest canvas) to the ads
// manager's LinkLogoToRect and removes itself; when no audio-ad unit exists
// yet it waits for the audio-ad service to be ready and links then. Scene
// files place it ("PlayOnAnchor", field "_anchor": "TopLeft" ... "BottomRight").
//
// Threads: main thread (the audio-ad service delivers its ready event there).

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "platform/audio_ads/audio_logo.h"

class Canvas;
class FieldBinder;
class UIRect;

namespace Brindlo {

class PlayOnAnchor : public Component {
 public:
  /// Also ends the wait for the service: an engine that ends destroys its
  /// components without OnDisable.
  ~PlayOnAnchor() override;

  /// Where in the rectangle the logo goes.
  AudioLogoPosition _anchor = AudioLogoPosition::Centered;

  void Awake() override;
  void Start() override;
  void OnDisable() override;

  static void Fields(FieldBinder& f);

 private:
  /// Links once the audio-ad service is ready, whatever it reports, then removes this.
  void LinkLogoToRect();
  void StopWaitingForTheService();

  Handle<UIRect> _rt;
  Handle<Canvas> _canvas;
};

}  // namespace Brindlo
