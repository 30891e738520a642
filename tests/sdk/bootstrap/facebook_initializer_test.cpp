/*
 * Takes the Facebook start-up through its three outcomes: completed, completed without success,
 * and an exception from the start itself. Start configures the social SDK before it calls the
 * initializer, and the first two outcomes appear only after the engine has run past the delay.
 */
#include "sdk/bootstrap/facebook_initializer.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/social/social_sdk.h"

using Brindlo::FacebookInitializer;

namespace {

class FacebookInitializerTest : public ::testing::Test {
 protected:
  void SetUp() override { Debug::SetStderr(false); }
  // Overwrites the delay of the given profile, so every test can count on 0.5 s; running 0.6 s is
  // then enough for completion.
  void Start(SocialProfile profile) {
    profile.initDelaySeconds = 0.5;
    SocialSdk::Configure(profile);
    FacebookInitializer::Initialize();
  }
  Engine engine;
  CaptureLogSink sink;
};

}  // namespace

TEST_F(FacebookInitializerTest, CompletionLogsAnActivation) {
  Start({});
  EXPECT_EQ(SocialSdk::ActivationCount(), 0);  // completes on a later frame
  engine.RunFor(0.6);
  EXPECT_EQ(SocialSdk::ActivationCount(), 1);
  FacebookInitializer::Initialize();  // already initialised: activation only
  EXPECT_EQ(SocialSdk::ActivationCount(), 2);
  EXPECT_EQ(SocialSdk::InitCount(), 1);
  EXPECT_TRUE(sink.Lines().empty());
}

TEST_F(FacebookInitializerTest, UnsuccessfulCompletionWarns) {
  SocialProfile fails;
  fails.initFails = true;
  Start(fails);
  engine.RunFor(0.6);
  EXPECT_EQ(SocialSdk::ActivationCount(), 0);
  EXPECT_EQ(sink.Texts(),
            std::vector<std::string>{"[SOLVANY][WARN] Failed to Initialize the Facebook SDK"});
}

// No frames are run: the exception comes out of the start call itself, is logged as such and is
// followed by the SDK's own warning.
TEST_F(FacebookInitializerTest, AFailingStartIsReportedAndReturns) {
  SocialProfile throws;
  throws.initThrows = true;
  Start(throws);
  auto lines = sink.Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].severity, LogSeverity::Exception);
  EXPECT_EQ(lines[1].text, "[SOLVANY][WARN] Failed to initialize Facebook SDK");
}
