/*
 * Drives Review::RequestReview against a stepped ReviewService and checks the outcome through the
 * log, the service's counts and the _isWorking flag. A request passes through a request step and
 * then a launch step, each of which logs waiting lines while its latency lasts. Each test
 * configures its profile before it requests, then runs enough frames for both steps to end.
 * ThreadSink adds the thread that wrote those lines, which shows where the waiting happens.
 */
#include "sdk/extras/review.h"

#include <mutex>
#include <set>
#include <thread>

#include "platform/review/review_service.h"
#include "tests/sdk/extras/extras_fixture.h"

using namespace Brindlo;

namespace {

constexpr const char* kFlowWait = "Waiting for review flow operation to finish";
constexpr const char* kLaunchWait = "Waiting for launch flow operation to finish";

// Remembers the threads that wrote lines containing a text.
class ThreadSink : public LogSink {
 public:
  // The sink is registered for exactly as long as the object lives, so declare it before the
  // request whose lines it should see.
  explicit ThreadSink(std::string part) : part_(std::move(part)) { Debug::AddSink(this); }
  ~ThreadSink() override { Debug::RemoveSink(this); }
  void Write(LogSeverity, std::string_view line) override {
    if (line.find(part_) == std::string_view::npos) return;
    // Lines can arrive from a worker while the test thread reads the set, so both sides take the
    // lock. The text filter above needs none, as part_ stays unchanged after construction.
    std::lock_guard lock(mutex_);
    threads_.insert(std::this_thread::get_id());
  }
  std::set<std::thread::id> Threads() {
    std::lock_guard lock(mutex_);
    return threads_;
  }

 private:
  std::string part_;
  std::mutex mutex_;
  std::set<std::thread::id> threads_;
};

class ReviewTest : public ExtrasFixture {
 protected:
  void Use(ReviewProfile profile) { ReviewService::Configure(profile, ServiceThreadMode::Stepped); }
};

TEST_F(ReviewTest, SecondRequestWhileOneRunsIsRefused) {
  ReviewProfile slow;
  slow.requestLatencySeconds = 1.0;
  Use(slow);
  Review::RequestReview();
  Review::RequestReview();
  // The refusal is logged within the second call, before a frame has run.
  EXPECT_EQ(CountMessage("Review is already working"), 1);
  Run(3);
  EXPECT_EQ(ReviewService::RequestCount(), 1);
  EXPECT_EQ(ReviewService::LaunchCount(), 1);
  EXPECT_FALSE(Review::_isWorking);
}

TEST_F(ReviewTest, EachErrorCodeIsLoggedByNameAndClearsTheBusyFlag) {
  struct Case {
    ReviewErrorCode requestError, launchError;
    const char* line;
    int launches;
  };
  // An error in the request step means no launch, hence 0; an error in the launch step still
  // counts as 1 launch.
  const Case cases[] = {
      {ReviewErrorCode::ErrorRequestingFlow, ReviewErrorCode::NoError, "ErrorRequestingFlow", 0},
      {ReviewErrorCode::PlayStoreNotFound, ReviewErrorCode::NoError, "PlayStoreNotFound", 0},
      {ReviewErrorCode::NoError, ReviewErrorCode::ErrorLaunchingFlow, "ErrorLaunchingFlow", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    log.Clear();
    ReviewProfile profile;
    profile.requestLatencySeconds = 0.3;
    profile.launchLatencySeconds = 0.3;
    profile.requestError = c.requestError;
    profile.launchError = c.launchError;
    Use(profile);
    Review::RequestReview();
    // Two seconds cover both latencies of 0.3 s and leave room for the polls.
    Run(2);
    EXPECT_TRUE(log.Has(std::string("[SOLVANY][ERROR] ") + c.line));
    EXPECT_EQ(ReviewService::LaunchCount(), c.launches);
    EXPECT_FALSE(Review::_isWorking);
    // The flag is clear: a later request runs again.
    Review::RequestReview();
    EXPECT_EQ(CountMessage("Review is already working"), 0);
    // Lets the second request finish, so that the next case does not start with the flag set.
    Run(2);
  }
}

TEST_F(ReviewTest, WaitingLinesFollowTheLatencyAtTheFixedPollInterval) {
  struct Case {
    double requestLatency, launchLatency;
    int flowLines, launchLines;
  };
  // Latencies fall between two polls, so that each count is exact.
  const Case cases[] = {{0, 0, 0, 0}, {0.9, 0, 5, 0}, {0.3, 0.5, 2, 3}};
  // The counts fit a poll every 0.2 s that starts at once: 0.9 s is still pending at 0, 0.2, 0.4,
  // 0.6 and 0.8, which makes 5 lines; 0.3 s gives 2 and 0.5 s gives 3. A change of the interval
  // changes these numbers.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.requestLatency);
    log.Clear();
    ReviewProfile profile;
    profile.requestLatencySeconds = c.requestLatency;
    profile.launchLatencySeconds = c.launchLatency;
    Use(profile);
    Review::RequestReview();
    Run(3);
    EXPECT_EQ(CountMessage(kFlowWait), c.flowLines);
    EXPECT_EQ(CountMessage(kLaunchWait), c.launchLines);
    EXPECT_FALSE(Review::_isWorking);
  }
}

TEST_F(ReviewTest, TheStepsWaitOnAWorkerWhileTheMainThreadGoesOn) {
  ReviewProfile profile;
  profile.requestLatencySeconds = 1.0;
  profile.launchLatencySeconds = 1.0;
  Use(profile);
  // The text is the common start of kFlowWait and kLaunchWait, so the sink sees the waits of both
  // steps.
  ThreadSink waits("Waiting for");
  Review::RequestReview();  // returns at once
  EXPECT_TRUE(Review::_isWorking);
  const auto framesBefore = engine->time().frameCount;
  Run(1.0);
  EXPECT_EQ(engine->time().frameCount - framesBefore, 20);
  // After 1 s the launch latency is still to come, so the request remains busy.
  EXPECT_TRUE(Review::_isWorking);
  Run(2.0);
  EXPECT_FALSE(Review::_isWorking);
  std::set<std::thread::id> threads = waits.Threads();
  // One id for both steps means that a single worker carries the whole flow; the next check shows
  // that it isn't the test's thread.
  ASSERT_EQ(threads.size(), 1u);
  EXPECT_NE(*threads.begin(), std::this_thread::get_id());
}

TEST_F(ReviewTest, AfterASuccessANewRequestRunsTheWholeFlowAgain) {
  Review::RequestReview();
  Run(1);
  EXPECT_FALSE(Review::_isWorking);
  Review::RequestReview();
  Run(1);
  EXPECT_EQ(ReviewService::RequestCount(), 2);
  EXPECT_EQ(ReviewService::LaunchCount(), 2);
  // The fixture's zero latencies give no waiting lines, so a success logs nothing.
  EXPECT_TRUE(SdkLines().empty());
}

TEST_F(ReviewTest, AFailureOfTheApiItselfLeavesTheRequestBusy) {
  ReviewProfile broken;
  broken.requestThrows = true;
  Use(broken);
  Review::RequestReview();
  Run(1);
  EXPECT_TRUE(log.HasSubstring("review: the review service is missing"));
  // An exception, unlike an error code, leaves the flag set, and later requests are refused until
  // something resets it, as the fixture's SetUp does.
  EXPECT_TRUE(Review::_isWorking);
  Review::RequestReview();
  EXPECT_EQ(CountMessage("Review is already working"), 1);
}

TEST_F(ReviewTest, InTheWindowTheLaunchedFlowLastsUntilTheDialogCloses) {
  ReviewService::SetInteractive(true);
  Review::RequestReview();
  // The latencies are zero here, so after 5 s it is the open dialog alone that keeps the flow
  // going.
  Run(5);
  EXPECT_TRUE(ReviewService::DialogOpen());
  EXPECT_TRUE(Review::_isWorking);
  ReviewService::PickStars(4);
  ReviewService::CloseDialog();
  // Gives the waiting worker time to poll again and notice the close.
  Run(0.5);
  EXPECT_FALSE(ReviewService::DialogOpen());
  EXPECT_FALSE(Review::_isWorking);
}

}  // namespace
