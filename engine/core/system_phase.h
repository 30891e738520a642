#pragma once
// The order of the engine systems within a frame, as one list. Every hook of
// the systems (FixedStep, BeforeUpdate, AfterRoutines, EndOfFrame,
// OnComponentDestroyed) is called in this order; systems of the same phase
// run in the order they were made. The program's systems each have a phase of
// their own (or, for State, no hooks), so that no order depends on which
// system was made first.

/// Where an engine system runs among the others, first to last.
enum class SystemPhase {
  /// Scripted play that decides this frame's pointer events (the autoplayer).
  InputScript,
  /// Pointer events fed in from a recording, or recorded as they pass.
  InputFeed,
  /// Queued pointer events dispatched to the pointer handlers.
  PointerInput,
  /// Outside clocks brought up to the frame's real time (the vendor
  /// services), before Update so that the dispatcher drains what their
  /// callbacks hand over in the same frame.
  ServiceClock,
  /// Platform completions delivered on the frame loop (the social stand-in).
  PlatformCallbacks,
  /// The physics world's step.
  Physics,
  /// Tweens, after the frame's routines.
  Tweens,
  /// Systems that only hold state for others (screen size, cameras).
  State,
  /// Systems that name no phase.
  Default,
  /// The audio mixer, after the frame's game code.
  Audio,
  /// Scene loading, last: a loaded scene attaches between frames.
  SceneLoad,
};
