#pragma once
// A contact with a scene object as the contact callbacks receive it when the
// object carries the collider itself, for tests that call OnTriggerEnter or
// OnCollisionEnter directly.

#include "engine/core/component.h"

inline ContactInfo ContactWith(GameObject& o) {
  ContactInfo c;
  c.gameObject = &o;
  c.collider = &o;
  return c;
}
