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

/// Forks a child that calls write(0), write(1), ... and confirms each return
/// with one byte on a pipe; kills it with SIGKILL as soon as acks writes have
/// been confirmed. write returns false to end the child with an error. True
/// when the child was killed after acks confirmations.
inline bool WriteInChildAndKill(const std::function<bool(long)>& write, int acks) {
  int fds[2];
  if (pipe(fds) != 0) return false;
  pid_t child = fork();
  if (child < 0) return false;
  if (child == 0) {
    close(fds[0]);
    fcntl(fds[1], F_SETFL, O_NONBLOCK);  // a full pipe must not hold the writer still
    for (long i = 0;; ++i) {
      if (!write(i)) _exit(4);
      char byte = 1;
      if (::write(fds[1], &byte, 1) < 0) {
        // EAGAIN: the parent reads no more; it kills us soon.
      }
    }
  }
  close(fds[1]);
  int left = acks;
  char buffer[64];
  while (left > 0) {
    ssize_t got = read(fds[0], buffer, std::min<std::size_t>(sizeof buffer, left));
    if (got <= 0) break;
    left -= static_cast<int>(got);
  }
  ::kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(fds[0]);
  return left == 0 && WIFSIGNALED(status);
}
