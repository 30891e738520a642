/*
 * Builds one queue of inactive copies per template and runs one routine per loan. A request takes
 * the front copy, places and activates it, polls until it is inactive and puts it at the back
 * again. Initialized has to run first: until then there are no queues and each request ends at
 * once.
 */
#include "game/op.h"

#include "engine/fields/field_binder.h"

void OP::Fields(FieldBinder& f) {
  f.Field("ParticleList", &OP::ParticleList);
  f.Field("OpParents", &OP::OpParents);
}

int OP::CopiesOfKind(int kind) {
  switch (kind) {
    case 0:
      return 50;
    case 1:
    case 2:
    case 3:
      return 3;
    default:
      return 10;
  }
}

void OP::Initialized() {
  for (std::size_t i = 0; i < ParticleList.size(); ++i) {
    // A queue is added even for an empty template slot, so that queue index and kind stay equal:
    // with slot 1 empty, kind 2 still finds queue 2.
    ParticleQueue.emplace_back();
    if (!ParticleList[i]) continue;
    const int copies = CopiesOfKind(static_cast<int>(i));
    for (int n = 0; n < copies; ++n) EnqueueObject(*ParticleList[i], ParticleQueue.back());
  }
}

void OP::EnqueueObject(const Template& particle, std::deque<Handle<GameObject>>& queue) {
  GameObject* copy = Instantiate(particle);
  if (!copy) return;
  queue.push_back(Handle<GameObject>(copy));
  copy->SetActive(false);
  copy->SetParent(OpParents.Get(), true);
}

Routine OP::DequeueParticle(int velue, Vec3 pos) {
  if (velue < 0 || velue >= static_cast<int>(ParticleQueue.size())) co_return;
  auto& queue = ParticleQueue[velue];
  if (queue.empty()) co_return;
  Handle<GameObject> copy = queue.front();
  queue.pop_front();
  if (!copy) co_return;
  // Placed before it is activated: the effect starts its burst where its
  // object is at activation.
  copy->transform().SetPosition(pos);
  copy->SetActive(true);
  while (copy && copy->activeSelf()) co_await wait;
  // Looked up by index again, since the reference taken before the waits would dangle if
  // ParticleQueue had grown meanwhile.
  if (copy) ParticleQueue[velue].push_back(copy);
}

void OP::ActiveParticle(int velue, Vec3 pos) {
  StartRoutine(DequeueParticle(velue, pos));
}
