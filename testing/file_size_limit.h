#pragma once
// A full disk for tests: holds this process's file size limit (ulimit -f) at
// a number of bytes while it lives, with the signal of a write past it
// ignored, so that such a write fails (EFBIG) as one on a full disk does.
// Only regular files are limited: pipes and terminals are not.

#include <sys/resource.h>

#include <csignal>

class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    held_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  /// False when the limit could not be set (writes are not limited).
  bool Held() const { return held_; }

 private:
  rlimit saved_{};
  void (*previous_)(int) = nullptr;
  bool held_ = false;
};
