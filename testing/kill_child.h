#pragma once
// Runs writes in a child process and kills it with SIGKILL right after some of
// them have been confirmed, for the tests that prove an acknowledged write
// survives a kill.

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

/// How a writer in a child process ended.
struct KilledChild {
  bool confirmed = false;  ///< it confirmed the writes asked for before the kill
  int status = 0;          ///< its wait status
};

/// Forks a child that runs writer(ack), which confirms each write it makes
/// with one byte on the file descriptor ack and never returns; kills it with
/// SIGKILL as soon as acks writes have been confirmed, or it has ended.
inline KilledChild KillChildAfterAcks(int acks, const std::function<void(int ack)>& writer) {
  KilledChild killed;
  int fds[2];
  if (pipe(fds) != 0) return killed;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);  // a full pipe must not hold the writer still
    writer(fds[1]);
    _exit(7);  // a writer never returns
  }
  close(fds[1]);
  if (child < 0) {
    close(fds[0]);
    return killed;
  }
  int left = acks;
  char buffer[64];
  while (left > 0) {
    const ssize_t got = read(fds[0], buffer, std::min<std::size_t>(sizeof buffer, left));
    if (got <= 0) break;
    left -= static_cast<int>(got);
  }
  killed.confirmed = left == 0;
  ::kill(child, SIGKILL);
  waitpid(child, &killed.status, 0);
  close(fds[0]);
  return killed;
}

/// Confirms one write on ack (a parent that reads no more kills us soon).
inline void ConfirmWrite(int ack) {
  char byte = 1;
  if (::write(ack, &byte, 1) < 0) {
    // EAGAIN: the parent reads no more; it kills us soon.
  }
}

/// Forks a child that calls write(0), write(1), ... and confirms each return;
/// kills it with SIGKILL as soon as acks writes have been confirmed. write
/// returns false to end the child with an error. True when the child was
/// killed after acks confirmations.
inline bool WriteInChildAndKill(const std::function<bool(long)>& write, int acks) {
  const KilledChild killed = KillChildAfterAcks(acks, [&](int ack) {
    for (long i = 0;; ++i) {
      if (!write(i)) _exit(4);
      ConfirmWrite(ack);
    }
  });
  return killed.confirmed && WIFSIGNALED(killed.status);
}
