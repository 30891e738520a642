/*
 * Constructs a service thread in both modes and checks that the OS lists no thread of its name
 * until a first task is posted. The task reports the thread it ran on, which must match Id() and
 * differ from the test's own thread.
 */
#include "platform/services/service_thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "platform/services/service_clock.h"

namespace {

// The threads of this process that carry name, as the OS lists them.
int ThreadsNamed(const std::string& name) {
  int count = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::string comm;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    // Linux keeps at most 15 characters of a thread name, so the exact comparison needs names as
    // short as "idle-stepped" (12).
    count += comm == name;
  }
  return count;
}

TEST(ServiceThreadStart, AServiceThreadStartsWithItsFirstTaskNotBefore) {
  ServiceClock::Restart();
  for (auto [mode, name] : {std::pair{ServiceThreadMode::Stepped, "idle-stepped"},
                            std::pair{ServiceThreadMode::FreeRunning, "idle-free"}}) {
    SCOPED_TRACE(name);
    ServiceThread thread(name, mode);
    EXPECT_EQ(ThreadsNamed(name), 0);
    EXPECT_EQ(thread.Id(), std::thread::id());
    std::promise<std::thread::id> ranOn;
    thread.Post([&] { ranOn.set_value(std::this_thread::get_id()); });
    // The zero advance gives a stepped thread its turn; it must come before the blocking get().
    if (mode == ServiceThreadMode::Stepped) ServiceClock::Advance(0);
    EXPECT_EQ(ranOn.get_future().get(), thread.Id());
    EXPECT_NE(thread.Id(), std::this_thread::get_id());
    EXPECT_EQ(ThreadsNamed(name), 1);
  }
}

}  // namespace
