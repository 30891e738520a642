#pragma once

#include <string_view>

/// A component that handles animation events by name. An Animator offers
/// each event to every receiver on its object; a receiver returns true when
/// the name is one of its handlers (and it has run it).
class AnimationEventReceiver {
 public:
  virtual ~AnimationEventReceiver() = default;
  virtual bool ReceiveAnimationEvent(std::string_view function) = 0;
};
