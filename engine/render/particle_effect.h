#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"

class FieldBinder;

/// One particle of a burst, in world units.
struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.1f;
  bool alive() const { return age < lifetime; }
};

/// A burst of particles that plays each time its object becomes active and,
/// by default, deactivates its object when it has finished. Runs on scaled
/// game time. The particles are emitted, in world space, at the object's
/// position in the first Update after Play, so an object moved right after
/// its activation bursts where it was moved to. The burst is random but fixed
/// by seed and by the number of plays so far, so replays draw the same
/// particles.
class ParticleEffect : public Component {
 public:
  /// What the drawing code shows (its own numbering of looks).
  int kind = 0;
  /// Seconds of game time from the start of a play to its end.
  float duration = 1;
  /// Particles per burst.
  int count = 20;
  Color color;
  /// Start speed, world units per second (each particle gets 50% to 100%).
  float speed = 3;
  /// Particle size, world units.
  float size = 0.2f;
  /// Downward acceleration, world units per second squared.
  float gravity = 0;
  /// Width in degrees of the cone the burst flies in, around the object's up.
  float spread = 360;
  int seed = 1;
  bool deactivateWhenFinished = true;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  /// Starts a new burst (also while playing); it is emitted at the next Update.
  void Play();
  /// Ends the burst without deactivating the object.
  void Stop();
  bool isPlaying() const { return playing_; }
  /// Seconds of game time since the burst began.
  float time() const { return time_; }
  int playCount() const { return plays_; }
  const std::vector<Particle>& particles() const { return particles_; }

  static void Fields(FieldBinder& f);

 private:
  float Random();
  void Emit();
  std::vector<Particle> particles_;
  std::uint32_t rng_ = 0;
  float time_ = 0;
  int plays_ = 0;
  bool playing_ = false;
  bool emitPending_ = false;
};
