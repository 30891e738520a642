#pragma once
// The SDK bootstrap. Nobody calls it: AfterSceneLoad runs by itself, once per
// process, on the main thread, after the first scene has loaded. It writes
// the start-up banner, creates the main-thread dispatcher and, 2 s of game
// time later, asks for tracking consent, passes the consent state on and
// starts the social, attribution and mediation SDKs in that order. When the
// mediation SDK reports that it is ready (on its own thread), the main-thread
// step wires the attribution revenue handler, prepares (and, when the
// settings ask for it, starts) the ads manager, marks the SDK initialised
// and runs, once, the actions waiting for that moment.
//
// Threads: everything here runs on the main thread except OnMaxSdkInitialized,
// which runs on the mediation SDK's thread and only enqueues the main-thread
// step. isInitialized and onSolvanyInitialized are main-thread only.
//
// Without a settings asset (the lookup has then reported its error) the
// sequence goes on with the settings' defaults for its own reads, except
// that the ads manager is only prepared, never started: the ad units need
// the settings' ad unit IDs.

#include "engine/core/event.h"
#include "engine/core/routine.h"
#include "platform/mediation/mediation_sdk_configuration.h"
#include "sdk/core/solvany_state.h"
#include "sdk/privacy/att_authorization_status.h"

namespace Brindlo {

class Solvany {
 public:
  /// Shown in the start-up banner.
  static constexpr const char* Version = "3.0.30";

  /// True once the sequence has finished; false again at the start of every
  /// run of AfterSceneLoad. SDK-internal, main thread (kept in SolvanyState).
  static inline bool& isInitialized = SolvanyState::isInitialized;
  /// Actions waiting for the end of the sequence, run once (in the order
  /// added) and then emptied. Add only while isInitialized is false.
  /// SDK-internal, main thread (kept in SolvanyState).
  static inline StaticEvent& onSolvanyInitialized = SolvanyState::onSolvanyInitialized;

  /// True once AfterSceneLoad is registered as the engine's after-first-scene
  /// start-up call (done by this file's static initialisation), and the
  /// SDK's before-first-scene fix as well. A program that calls this is sure
  /// to keep the registrations when linking.
  static bool StartupRegistered();

  // ---- SDK-internal: the steps of the sequence -------------------------------
  /// The after-first-scene start-up call: banner, dispatcher, consent routine.
  static void AfterSceneLoad();
  /// Waits 2 s of scaled game time, then asks for the tracking authorisation.
  static Routine RequestTrackingAuthorization();
  /// With the consent answer: passes consent on and starts the vendor SDKs.
  /// Does nothing once the SDK is initialised.
  static void Initialize(AttAuthorizationStatus consentStatus);
  /// Passes the consent state to the mediation SDK and the social ad
  /// network, and builds Privacy::CCPA_STRING.
  static void PrepareSettings(AttAuthorizationStatus consentStatus);
  /// The mediation SDK is ready (its thread): enqueues the main-thread step.
  static void OnMaxSdkInitialized(const MediationSdkConfiguration& sdkConfiguration);

 private:
  static void MainThreadStep();
};

}  // namespace Brindlo
