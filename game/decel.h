#pragma once

#include "engine/core/component.h"

class FieldBinder;

/// A slow-down zone: every body that enters it keeps a fifth of its velocity.
/// The one marked as the hell entrance also starts the welcome fade when the
/// fish's main body (tag "Player") enters. Main thread only.
class Decel : public Component {
 public:
  /// This zone is the hell entrance.
  bool isActiveWelcomeText = false;

  static void Fields(FieldBinder& f);

  void OnTriggerEnter(const ContactInfo& other) override;
};
