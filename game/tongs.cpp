#include "game/tongs.h"

#include "engine/core/transform.h"
#include "engine/fields/field_binder.h"
#include "engine/render/skinned_mesh.h"
#include "engine/tween/tween.h"

void Tongs::Fields(FieldBinder& f) {
  f.Field("tongs", &Tongs::tongs);
  f.Field("targetPos", &Tongs::targetPos);
}

void Tongs::OnTriggerEnter(const ContactInfo&) {
  StartRoutine("Catch", Catch());
}

Routine Tongs::Catch() {
  // Shared by every catch of these tongs, so only the first one waits.
  while (keyValue > 15) {
    keyValue -= 1;
    co_await WaitRealtime(0.05);
  }
  Handle<SkinnedMesh> mesh = tongs;
  Tween::Move(transform(), targetPos, 2).OnComplete([mesh] {
    if (mesh) mesh->SetBlendShapeWeight(0, 50);
  });
}
