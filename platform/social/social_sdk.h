#pragma once
// The social service stand-in: initialise with a completion callback, the
// is-initialised query and the app-activation log. Initialisation completes
// on the main thread, initDelaySeconds of real time later, from the frame
// loop (at once when there is no engine); it may fail or throw as the
// profile says.
//
// Threads: the queries may be called from any thread; Init and ActivateApp
// from the main thread. The completion callback runs on the main thread.

#include <functional>

#include "platform/social/social_profile.h"

class SocialSdk {
 public:
  /// Sets the behaviour and forgets any state (for a fresh run).
  static void Configure(SocialProfile profile);
  static SocialProfile Profile();

  /// True once an initialisation has completed successfully.
  static bool IsInitialized();
  /// Starts initialisation; onInitComplete runs when it has ended, successfully
  /// or not. Throws std::runtime_error when the profile says initThrows.
  static void Init(std::function<void()> onInitComplete);
  /// Logs an app activation; ignored (with a log line) before initialisation.
  static void ActivateApp();

  /// App activations logged so far.
  static int ActivationCount();
  /// Initialisations started so far.
  static int InitCount();
};
