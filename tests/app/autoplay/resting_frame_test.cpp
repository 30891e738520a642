// A headless run's frames while the fish rests and the autoplayer waits (an
// interstitial is on screen), with the vendor services and the SDK running,
// allocate nothing; and nearly every frame of the fish's flights allocates
// nothing either. Every allocation of the main thread counts: the malloc
// family is replaced below, which catches operator new, SQLite and the C
// library alike; the vendor services' tasks, which the frame loop runs
// itself in a headless run, stand for the services' own threads and do not.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "app/autoplay/autoplayer.h"
#include "app/autoplay/fish_rest.h"
#include "app/autoplay/game_session.h"
#include "app/autoplay/headless_services.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "game/game_manager.h"
#include "platform/mediation/mediation_profile.h"
#include "platform/mediation/mediation_service.h"
#include "platform/services/service_thread.h"
#include "sdk/bootstrap/solvany.h"

#if defined(FISHFLING_ADDRESS_SANITIZER) || defined(FISHFLING_THREAD_SANITIZER)
#define FISHFLING_COUNTS_MALLOC 0
#else
#define FISHFLING_COUNTS_MALLOC 1
#endif

namespace {
// Only the thread that runs the frames counts, and not while it runs a
// service's task (a phone runs those on the service's thread, outside the
// frame). Constant-initialised, so reading it never allocates.
thread_local bool counting = false;
std::int64_t allocations = 0;
[[maybe_unused]] void Count() {
  if (counting && !ServiceThread::RunningServiceTaskHere()) ++allocations;
}
}  // namespace

#if FISHFLING_COUNTS_MALLOC
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
void __libc_free(void*);

void* malloc(std::size_t size) {
  Count();
  return __libc_malloc(size);
}
void* calloc(std::size_t n, std::size_t size) {
  Count();
  return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t size) {
  Count();
  return __libc_realloc(p, size);
}
void* memalign(std::size_t align, std::size_t size) {
  Count();
  return __libc_memalign(align, size);
}
void* aligned_alloc(std::size_t align, std::size_t size) {
  Count();
  return __libc_memalign(align, size);
}
int posix_memalign(void** out, std::size_t align, std::size_t size) {
  Count();
  void* p = __libc_memalign(align, size);
  if (!p) return 12;  // ENOMEM
  *out = p;
  return 0;
}
void* valloc(std::size_t size) {
  Count();
  return __libc_memalign(static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), size);
}
void free(void* p) {
  __libc_free(p);
}
}
#endif

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCountedFrames = 600;

class RestingFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetStderr(false);
    std::filesystem::remove_all(data_);
    HeadlessServicesSetup setup{data_, {}, {}};
    // An interstitial long enough to wait through the counted frames.
    setup.adjustMediation = [](MediationProfile& p) { p.fullscreenSeconds = 30; };
    std::string error;
    ASSERT_TRUE(Brindlo::Solvany::StartupRegistered());
    ASSERT_TRUE(StartHeadlessServices(setup, error)) << error;
  }
  void TearDown() override {
    StopHeadlessServices();
    std::filesystem::remove_all(data_);
  }
  // The game scene in engine, played by a quiet autoplayer.
  static void StartAutoplayedGame(Engine& engine, GameSession& session) {
    std::string error;
    ASSERT_TRUE(session.Load(GameSession::DefaultScenePath(), error)) << error;
    engine.NotifySceneLoaded(*session.scene());
    AutoplayOptions options;
    options.print = [](std::string_view) {};
    ASSERT_TRUE(InstallAutoplayer(options, error)) << error;
  }
  const std::filesystem::path data_ =
      std::filesystem::temp_directory_path() / ("fishfling-resting-" + std::to_string(::getpid()));
};

bool Waiting() {
  GameManager* gm = GameManager::inst.Get();
  return gm && gm->Fish && FishStill(*gm->Fish) &&
         MediationService::Get().Screen().IsShowingFullscreenAd();
}

TEST_F(RestingFrame, AllocatesNothingWithTheServicesRunningAndTheAutoplayerWaiting) {
  if (!FISHFLING_COUNTS_MALLOC) GTEST_SKIP() << "the sanitizers own malloc";
  Engine engine;
  GameSession session;
  ASSERT_NO_FATAL_FAILURE(StartAutoplayedGame(engine, session));
  // Play until a stage clear brings an interstitial, then let the next stage
  // finish popping in.
  for (int i = 0; i < 60 * 300 && !Waiting(); ++i) engine.Frame(kFrame);
  ASSERT_TRUE(Waiting()) << "no interstitial over a resting fish in 300 s of play";
  const int flings = engine.FindSystem<Autoplayer>()->flings();
  engine.RunFor(2.0, kFrame);

  counting = true;
  for (int i = 0; i < kCountedFrames; ++i) engine.Frame(kFrame);
  counting = false;
  EXPECT_EQ(allocations, 0) << "over " << kCountedFrames << " frames";
  EXPECT_TRUE(Waiting()) << "the fish and the ad stayed as they were";
  EXPECT_EQ(engine.FindSystem<Autoplayer>()->flings(), flings) << "the autoplayer waited";
}

bool Flying() {
  GameManager* gm = GameManager::inst.Get();
  return gm && gm->Fish && !FishStill(*gm->Fish) &&
         !MediationService::Get().Screen().IsShowingFullscreenAd();
}

TEST_F(RestingFrame, NearlyEveryFlightFrameAllocatesNothing) {
  if (!FISHFLING_COUNTS_MALLOC) GTEST_SKIP() << "the sanitizers own malloc";
  Engine engine;
  GameSession session;
  ASSERT_NO_FATAL_FAILURE(StartAutoplayedGame(engine, session));
  // Past the first stage's start, whose first frames build what stays.
  engine.RunFor(10.0, kFrame);
  // Frames in which the fish flies: their allocations come from what the
  // flight sets off (a contact sound, a stage event), not from the frame.
  int flightFrames = 0, allocatingFrames = 0;
  std::int64_t flightAllocations = 0;
  for (int i = 0; i < 60 * 120; ++i) {
    const bool flying = Flying();
    const std::int64_t before = allocations;
    counting = flying;
    engine.Frame(kFrame);
    counting = false;
    if (!flying) continue;
    ++flightFrames;
    flightAllocations += allocations - before;
    if (allocations > before) ++allocatingFrames;
  }
  ASSERT_GE(flightFrames, 600) << "too little flight in 120 s of play";
  // Nearly every: at most one in 25 (a contact that began or ended used to
  // allocate, in one flight frame of 16).
  EXPECT_LE(allocatingFrames * 25, flightFrames)
      << allocatingFrames << " of " << flightFrames << " flight frames allocated ("
      << flightAllocations << " allocations)";
}

}  // namespace
