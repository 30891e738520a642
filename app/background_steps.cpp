#include "app/background_steps.h"

namespace {

constexpr bool kHasThreads =
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    false;
#else
    true;
#endif

}  // namespace

BackgroundSteps::~BackgroundSteps() {
  for (std::thread& thread : threads_) thread.join();
}

void BackgroundSteps::Start(std::function<void()> step) {
  if (!kHasThreads) {
    step();
    return;
  }
  failures_.push_back(std::make_unique<std::exception_ptr>());
  std::exception_ptr* failure = failures_.back().get();
  threads_.emplace_back([step = std::move(step), failure] {
    try {
      step();
    } catch (...) {
      *failure = std::current_exception();
    }
  });
}

void BackgroundSteps::Wait() {
  for (std::thread& thread : threads_) thread.join();
  threads_.clear();
  std::vector<std::unique_ptr<std::exception_ptr>> failures;
  failures.swap(failures_);
  for (const auto& failure : failures)
    if (*failure) std::rethrow_exception(*failure);
}
