#pragma once

#include <deque>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/resources/template.h"

class FieldBinder;

/// The particle pool: every particle copy is made once, at start-up, and
/// lent out on request. A lent copy is shown at the requested place and goes
/// back to the end of its kind's queue at the first whole second of game
/// time after it deactivated itself. Kind = index in ParticleList.
class OP : public Component {
 public:
  /// One template per particle kind.
  std::vector<std::shared_ptr<Template>> ParticleList;
  /// Idle copies per kind, first in first out.
  std::vector<std::deque<Handle<GameObject>>> ParticleQueue;
  /// Parent of every copy.
  Handle<GameObject> OpParents;
  /// The one wait that every particle routine polls with.
  WaitSeconds wait{1.0};

  static void Fields(FieldBinder& f);

  /// Fills the pool: 50 copies of kind 0, 3 each of kinds 1 to 3, 10 of every further kind.
  void Initialized();
  /// Lends one copy of kind velue at world position pos; shows nothing when
  /// the kind is unknown or all its copies are out. Start it hosted by the pool.
  Routine DequeueParticle(int velue, Vec3 pos);
  /// Starts DequeueParticle on this pool.
  void ActiveParticle(int velue, Vec3 pos);

  /// Copies made per kind at start-up.
  static int CopiesOfKind(int kind);

 private:
  void EnqueueObject(const Template& particle, std::deque<Handle<GameObject>>& queue);
};
