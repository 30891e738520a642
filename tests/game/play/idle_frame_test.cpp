// A frame in which nothing happens (the fish at rest, nothing moving)
// allocates nothing: operator new is counted while the test looks.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "app/autoplay/game_session.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/game_manager.h"

namespace {
// Both counters are constant-initialised, so allocations made during static start-up, before main,
// already find them usable. They are atomic because operator new can be called from more than one
// thread at once.
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

namespace {
void* Allocate(std::size_t size) noexcept {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which operator new would report as a failure, so a request for 0
  // bytes asks for 1.
  return std::malloc(size ? size : 1);
}
void* AllocateAligned(std::size_t size, std::align_val_t align) noexcept {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  const std::size_t a = static_cast<std::size_t>(align);
  // The size is rounded up to a multiple of the alignment, as aligned_alloc expects: 20 bytes at
  // alignment 16 become (20 + 15) / 16 * 16 = 32.
  return std::aligned_alloc(a, (size + a - 1) / a * a);
}
}  // namespace

// Every replaceable form, so that nothing escapes the count or mixes allocators.
void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  // Forwards to the single-object form, so an array is counted once and a failure throws there.
  return operator new(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  return Allocate(size);
}
void* operator new(std::size_t size, std::align_val_t align) {
  if (void* p = AllocateAligned(size, align)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size, std::align_val_t align) {
  return operator new(size, align);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
  std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
  // Memory from aligned_alloc is released with free just like memory from malloc, so the alignment
  // can be ignored here.
  std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
  std::free(p);
}

namespace {

TEST(IdleFrame, AFrameWithTheFishAtRestAllocatesNothing) {
  Debug::SetStderr(false);
  Engine engine;
  GameSession session;
  std::string error;
  ASSERT_TRUE(session.Load(GameSession::DefaultScenePath(), error)) << error;
  // Five seconds for loading to end and the fish to come to rest; allocations made until then are
  // not counted.
  engine.RunFor(5.0);
  ASSERT_FALSE(GameManager::inst->IsLoading());
  // Only these 120 frames, two seconds of game time, are counted. The flag drops before the
  // expectation, so that allocations of the test framework stay out. The total is not reset here,
  // so a second measurement in this program would have to start from its current value.
  counting = true;
  for (int i = 0; i < 120; ++i) engine.Frame(1.0 / 60.0);
  counting = false;
  EXPECT_EQ(allocations.load(), 0);
}

}  // namespace
