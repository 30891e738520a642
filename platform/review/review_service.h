#pragma once
// The in-app review service stand-in: a manager that requests a review flow
// and launches it, each step an operation that the service completes on its
// own thread after the profile's latency with the profile's error code.
//
// In the window (SetInteractive(true)) a launched flow is a rating dialog
// that the front end draws over the game; the launch step is done when the
// dialog is closed. Headless and in tests it is done after its latency.
//
// Threads: the manager's calls, the dialog calls and Configure are for the
// main thread; the operations may be read from any thread.

#include <memory>
#include <mutex>

#include "platform/review/review_operation.h"
#include "platform/review/review_profile.h"
#include "platform/services/service_thread.h"

class ReviewManager {
 public:
  /// Asks for a review flow; its result launches the flow. Throws
  /// std::runtime_error when the profile says requestThrows.
  std::shared_ptr<ReviewOperation> RequestReviewFlowAsync();
  /// Shows the review flow of info (a dialog in the window).
  std::shared_ptr<ReviewOperation> LaunchReviewFlowAsync(ReviewInfo info);
};

class ReviewService {
 public:
  /// Sets the behaviour and the thread mode and forgets any open dialog.
  static void Configure(ReviewProfile profile, ServiceThreadMode mode = ServiceThreadMode::Stepped);
  static ReviewProfile Profile();
  /// The mode of the service's thread (the SDK's pollers use the same).
  static ServiceThreadMode ThreadMode();

  /// Window: launched flows wait for the dialog to be closed.
  static void SetInteractive(bool interactive);
  /// True while a launched flow shows its dialog.
  static bool DialogOpen();
  /// The stars the player has picked in the open dialog (0 to 5).
  static int DialogStars();
  static void PickStars(int stars);
  /// Closes the dialog; its launch step ends with the profile's launch code.
  static void CloseDialog();

  /// Flows requested and launched so far (for tests and the debug window).
  static int RequestCount();
  static int LaunchCount();
};
