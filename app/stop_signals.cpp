/*
 * Installs one handler that stores the signal's number in an atomic; StopSignal reads it, and
 * ReportStopSignal turns it into a message and an exit code, such as 130 for SIGINT (128 + 2).
 */
#include "app/stop_signals.h"

#include <atomic>
#include <csignal>
#include <cstdio>

namespace {

std::atomic<int> received{0};
// A signal handler may use only lock-free atomics: one built on a lock could deadlock when the
// signal interrupts its holder.
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void RecordStopSignal(int signal) {
  received.store(signal, std::memory_order_relaxed);
}

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT (Ctrl-C)";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP (its terminal closed)";
    default:
      return "a signal";
  }
}

}  // namespace

void CatchStopSignals() {
#ifndef __EMSCRIPTEN__
  struct sigaction action {};
  action.sa_handler = RecordStopSignal;
  sigemptyset(&action.sa_mask);
  // The first signal asks the run to stop; the default comes back for a second.
  action.sa_flags = SA_RESETHAND | SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
#endif
}

int StopSignal() {
  return received.load(std::memory_order_relaxed);
}

int ReportStopSignal() {
  const int signal = StopSignal();
  // Pushes out buffered output first, so that it precedes the closing line on stderr.
  std::fflush(stdout);
  std::fprintf(stderr, "fishfling: stopped by %s; progress and the stores are closed\n",
               SignalName(signal));
  return 128 + signal;
}
