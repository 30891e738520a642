#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

class FieldBinder;
class SkinnedMesh;

/// Tongs that react to anything entering them: the first catch waits 1.75 s
/// of real time, then (every catch) the tongs carry themselves to targetPos
/// over 2 s and close (blend shape 0 at 50). The fish's main body loses its
/// linear velocity as it enters (tag "TONGS", the fish's contact rule).
/// Main thread only.
class Tongs : public Component {
 public:
  /// The tongs' mesh; blend shape 0 closes them.
  Handle<SkinnedMesh> tongs;
  /// World position the tongs carry themselves to.
  Vec3 targetPos;
  /// Countdown of the first catch's wait; never reset.
  float keyValue = 50;

  static void Fields(FieldBinder& f);

  void OnTriggerEnter(const ContactInfo& other) override;

 private:
  Routine Catch();
};
