#pragma once
// Waits for a review operation on a worker thread: the worker looks at the
// operation every PollInterval seconds of the services' clock and, each time
// it is not done yet, writes the waiting line at information level. A
// routine awaits the poll by resuming frame after frame on the main thread
// until the worker has seen the operation done:
//
//   auto done = OperationPoller::Start(op, "Waiting for ...");
//   while (!done->load()) co_await NextFrame();
//
// Threads: Start is called on the main thread; the worker only reads the
// operation's done state and writes log lines.

#include <atomic>
#include <memory>
#include <string>

#include "platform/review/review_operation.h"

namespace Brindlo {

class OperationPoller {
 public:
  /// Seconds between two looks at the operation.
  static constexpr double PollInterval = 0.2;

  /// Starts polling op on the worker; the returned flag turns true once the
  /// worker has seen it done.
  static std::shared_ptr<std::atomic<bool>> Start(std::shared_ptr<ReviewOperation> op,
                                                  std::string waitingLine);
};

}  // namespace Brindlo
