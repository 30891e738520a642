#pragma once

#include "engine/core/component.h"

class FieldBinder;

/// A bone of the fish. Its collisions act on the controller's current fish:
/// they end the trace sampling, make the fish ready and may start a check.
class PlayerBone : public Component {
 public:
  static void Fields(FieldBinder&) {}

  void OnCollisionEnter(const ContactInfo& other) override;
};
