/*
 * Makes Animator available to the registry by name, and AnimationClip as an asset kind.
 */
#include "engine/anim/register.h"

#include "engine/anim/animation_clip.h"
#include "engine/anim/animator.h"
#include "engine/resources/component_registry.h"

void RegisterAnimComponents(ComponentRegistry& r) {
  r.Register<Animator>("Animator");
  r.assets().Register<AnimationClip>("animations");
}
