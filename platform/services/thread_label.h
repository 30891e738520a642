#pragma once
// Short labels for threads in stored records: "main" for the process's main
// thread, the name a thread gave itself, or "thread-N" for an unnamed one.

#include <string>
#include <string_view>

/// The calling thread's label.
std::string CurrentThreadLabel();
/// Names the calling thread (at most 15 characters are kept).
void SetCurrentThreadName(std::string_view name);

/// While it lives, the calling thread's label is the given thread name (cut
/// to 15 characters as the OS cuts it): for a service task run on the thread
/// that steps the service, which records what it would on the service's own
/// thread. Scopes nest.
class ThreadLabelScope {
 public:
  explicit ThreadLabelScope(std::string_view name);
  ~ThreadLabelScope();
  ThreadLabelScope(const ThreadLabelScope&) = delete;
  ThreadLabelScope& operator=(const ThreadLabelScope&) = delete;

 private:
  std::string label_;
  const std::string* outer_;
};
