/*
 * Runs one build, on a worker thread where the platform has them, and passes its result to the
 * main thread under a mutex. Start parks the work, Launch gives it a thread, TakeBuilt collects
 * the result and Finish reports it, while Abandon can cut in before the build is done. An atomic
 * shared with the worker settles whether the build began or was dropped first.
 */
#include "engine/resources/async_operation.h"

AsyncOperation::~AsyncOperation() {
  Abandon();
  std::thread worker;
  {
    std::lock_guard lock(mutex_);
    worker = std::move(worker_);
  }
  if (!worker.joinable()) return;
  if (begun_->load() == kDropped) {
    worker.detach();  // it leaves as soon as it runs, touching nothing of this
  } else {
    worker.join();
  }
}

void AsyncOperation::Abandon() {
  std::lock_guard lock(mutex_);
  if (built_) return;
  stop_ = true;
  if (launch_) {
    // Never launched: there is no thread to tell.
    launch_ = nullptr;
    begun_->store(kDropped);
  } else {
    int waiting = kWaiting;
    // Only one side can move the state on from waiting. If the worker was first, built_ stays
    // false until it publishes its result.
    if (!begun_->compare_exchange_strong(waiting, kDropped)) return;  // its build stops itself
  }
  built_ = true;
  builtChanged_.notify_all();
}

void AsyncOperation::Start(Build build, bool liveProgress) {
  auto work = [this, begun = begun_, build = std::move(build), liveProgress] {
    int waiting = kWaiting;
    if (!begun->compare_exchange_strong(waiting, kRunning)) return;  // dropped before it began
    // Building fills 0 to 0.9; the rest is activation.
    std::optional<BuiltScene> built = build(
        [this, liveProgress](float f) {
          // A build half done shows 0.45.
          if (liveProgress) progress_ = 0.9f * f;
        },
        stop_);
    std::lock_guard lock(mutex_);
    result_ = std::move(built);
    built_ = true;
    builtChanged_.notify_all();
  };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  work();  // no threads in this build: the scene is built here, at once
#else
  std::lock_guard lock(mutex_);
  launch_ = std::move(work);
#endif
}

void AsyncOperation::Launch() {
  std::lock_guard lock(mutex_);
  if (!launch_) return;
  worker_ = std::thread(std::move(launch_));
  launch_ = nullptr;
}

bool AsyncOperation::IsBuilt() const {
  std::lock_guard lock(mutex_);
  return built_;
}

void AsyncOperation::WaitUntilBuilt() {
  // Without this a parked build would never start and the wait would never end.
  Launch();
  std::unique_lock lock(mutex_);
  builtChanged_.wait(lock, [this] { return built_; });
}

std::optional<BuiltScene> AsyncOperation::TakeBuilt() {
  std::thread worker;
  {
    std::lock_guard lock(mutex_);
    worker = std::move(worker_);
  }
  // Joined without holding the mutex, because the worker takes it to publish its result and could
  // otherwise never finish.
  if (worker.joinable()) worker.join();
  std::lock_guard lock(mutex_);
  return std::move(result_);
}

void AsyncOperation::Finish(Scene* scene, bool failed) {
  scene_ = scene;
  failed_ = failed;
  done_ = true;
  progress_ = 1;
  // done_ is already set, so a callback that registers another has it run at once, and the list
  // being walked stays unchanged.
  auto callbacks = std::move(completed_);
  for (auto& fn : callbacks) fn(*this);
}

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
  if (done_)
    fn(*this);
  else
    completed_.push_back(std::move(fn));
}
