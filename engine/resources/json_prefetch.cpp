/*
 * Runs at most one read and parse ahead of need and hands the value to a matching request. Start
 * drops the previous run and sets the state to Reading; Work moves it to Parsing once the text is
 * in, and to Parsed once the parse ends. Take waits on those steps and resets the state to Idle
 * when it takes the value.
 */
#include "engine/resources/json_prefetch.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/resources/json_file.h"

namespace JsonPrefetch {

namespace {

class Prefetcher {
 public:
  ~Prefetcher() { Drop(); }

  void Start(const std::filesystem::path& file) {
    Drop();
    {
      // Reading is set before the work begins, so a Take right after Start waits for it. The lock
      // must end with this block because Work takes the same mutex, on this very thread in a build
      // without threads.
      std::lock_guard lock(mutex_);
      state_ = State::Reading;
    }
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    Work(file);  // no threads in this build
#else
    worker_ = std::thread([this, file] { Work(file); });
#endif
  }

  std::optional<nlohmann::json> Take(std::string_view text, const std::atomic<bool>* stop) {
    auto stopped = [stop] { return stop && stop->load(); };
    std::unique_lock lock(mutex_);
    // The text is known soon after the start; the value only when it is parsed.
    changed_.wait(lock, [&] { return state_ != State::Reading || stopped(); });
    // Other text is turned away as soon as the file's text is known, without waiting for the
    // parse.
    if (stopped() || state_ == State::Idle || text != text_) return std::nullopt;
    changed_.wait(lock, [&] { return state_ == State::Parsed || stopped(); });
    if (stopped()) return std::nullopt;
    std::optional<nlohmann::json> value = std::move(value_);
    Reset();
    return value;
  }

  // Taking the mutex keeps the notify from falling between a waiter's check of its stop flag and
  // its sleep, where it would be lost.
  void WakeWaiters() {
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

 private:
  enum class State { Idle, Reading, Parsing, Parsed };

  void Work(const std::filesystem::path& file) {
    std::string error;
    std::optional<std::string> text = JsonFile::ReadText(file, error);
    {
      std::lock_guard lock(mutex_);
      if (!text) {
        state_ = State::Idle;
        changed_.notify_all();
        return;
      }
      text_ = std::move(*text);
      state_ = State::Parsing;
      changed_.notify_all();
    }
    // text_ is only written while Reading, so the parse reads it unlocked.
    std::optional<nlohmann::json> value = JsonFile::Parse(text_, error, &stop_);
    std::lock_guard lock(mutex_);
    value_ = std::move(value);
    state_ = State::Parsed;
    changed_.notify_all();
  }

  // Stops the worker's parse and waits for it, then forgets its text and value.
  void Drop() {
    stop_ = true;
    if (worker_.joinable()) worker_.join();
    // Cleared only after the join, so that the old parse can still see it; left set, it would stop
    // the next one.
    stop_ = false;
    std::lock_guard lock(mutex_);
    Reset();
  }

  void Reset() {
    state_ = State::Idle;
    text_.clear();
    text_.shrink_to_fit();
    value_.reset();
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  State state_ = State::Idle;
  std::string text_;
  std::optional<nlohmann::json> value_;
  std::thread worker_;
  std::atomic<bool> stop_{false};
};

Prefetcher& Current() {
  static Prefetcher prefetcher;
  return prefetcher;
}

}  // namespace

void Start(const std::filesystem::path& file) {
  Current().Start(file);
}

std::optional<nlohmann::json> Parse(std::string_view text, std::string& error,
                                    const std::atomic<bool>* stop) {
  // No value also covers a prefetched parse that failed: parsing again here gives the caller its
  // error text.
  if (std::optional<nlohmann::json> value = Current().Take(text, stop)) return value;
  return JsonFile::Parse(text, error, stop);
}

void WakeWaiters() {
  Current().WakeWaiters();
}

}  // namespace JsonPrefetch
