#include "engine/resources/async_operation.h"

AsyncOperation::~AsyncOperation() {
  if (!worker_.joinable()) return;
  Abandon();
  if (begun_->load() == kDropped) {
    worker_.detach();  // it leaves as soon as it runs, touching nothing of this
  } else {
    worker_.join();
  }
}

void AsyncOperation::Abandon() {
  if (!worker_.joinable() || IsBuilt()) return;
  stop_ = true;
  int waiting = kWaiting;
  if (begun_->compare_exchange_strong(waiting, kDropped)) {
    std::lock_guard lock(mutex_);
    built_ = true;
    builtChanged_.notify_all();
  }
}

void AsyncOperation::Start(Build build) {
  auto work = [this, begun = begun_, build = std::move(build)] {
    int waiting = kWaiting;
    if (!begun->compare_exchange_strong(waiting, kRunning)) return;  // dropped before it began
    // Building fills 0 to 0.9; the rest is activation.
    std::optional<BuiltScene> built = build([this](float f) { progress_ = 0.9f * f; }, stop_);
    std::lock_guard lock(mutex_);
    result_ = std::move(built);
    built_ = true;
    builtChanged_.notify_all();
  };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  work();  // no threads in this build: the scene is built here, at once
#else
  worker_ = std::thread(std::move(work));
#endif
}

bool AsyncOperation::IsBuilt() const {
  std::lock_guard lock(mutex_);
  return built_;
}

void AsyncOperation::WaitUntilBuilt() const {
  std::unique_lock lock(mutex_);
  builtChanged_.wait(lock, [this] { return built_; });
}

std::optional<BuiltScene> AsyncOperation::TakeBuilt() {
  if (worker_.joinable()) worker_.join();
  std::lock_guard lock(mutex_);
  return std::move(result_);
}

void AsyncOperation::Finish(Scene* scene, bool failed) {
  scene_ = scene;
  failed_ = failed;
  done_ = true;
  progress_ = 1;
  auto callbacks = std::move(completed_);
  for (auto& fn : callbacks) fn(*this);
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
  if (done_)
    fn(*this);
  else
    completed_.push_back(std::move(fn));
}
