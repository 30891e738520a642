#include "platform/services/thread_label.h"

#include <pthread.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

// Namespace-scope statics are initialised on the main thread before main().
const std::thread::id kMainThread = std::this_thread::get_id();

std::string ThreadName(pthread_t thread) {
#ifdef __EMSCRIPTEN__
  (void)thread;  // the browser build has one thread and no thread names
  return {};
#else
  char name[32] = {};
  if (pthread_getname_np(thread, name, sizeof name) != 0) return {};
  return name;
#endif
}

const std::string& ProcessName() {
  static const std::string name = [] {
    char text[32] = {};
    FILE* comm = std::fopen("/proc/self/comm", "r");
    if (comm == nullptr) return std::string();
    if (std::fgets(text, sizeof text, comm) == nullptr) text[0] = '\0';
    std::fclose(comm);
    std::string result = text;
    if (!result.empty() && result.back() == '\n') result.pop_back();
    return result;
  }();
  return name;
}

// The label a ThreadLabelScope of this thread stands for; null outside one.
thread_local const std::string* scopedLabel = nullptr;

int SequenceNumber() {
  static std::atomic<int> next{1};
  thread_local int number = next.fetch_add(1);
  return number;
}

}  // namespace

std::string CurrentThreadLabel() {
  if (scopedLabel) return *scopedLabel;
  if (std::this_thread::get_id() == kMainThread) return "main";
  std::string name = ThreadName(pthread_self());
  // New threads inherit the process's name; that says nothing about them.
  if (name.empty() || name == ProcessName()) return "thread-" + std::to_string(SequenceNumber());
  return name;
}

void SetCurrentThreadName(std::string_view name) {
#ifdef __EMSCRIPTEN__
  (void)name;
#else
  std::string text(name.substr(0, 15));
  pthread_setname_np(pthread_self(), text.c_str());
#endif
}

ThreadLabelScope::ThreadLabelScope(std::string_view name)
    : label_(name.substr(0, 15)), outer_(scopedLabel) {
  scopedLabel = &label_;
}

ThreadLabelScope::~ThreadLabelScope() {
  scopedLabel = outer_;
}
