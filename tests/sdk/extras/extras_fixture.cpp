/*
 * Puts the extras tests on a stepped clock: SetUp brings the settings, review service, link opener
 * and app focus to a known state before it creates the engine, and Run then moves the service
 * clock and the engine on together. CountMessage builds on SdkLines, so it counts tagged SDK lines
 * alone.
 */
#include "tests/sdk/extras/extras_fixture.h"

#include "engine/core/app_focus.h"
#include "platform/links/link_opener.h"
#include "platform/review/review_service.h"
#include "platform/services/service_clock.h"
#include "sdk/core/solvany_settings.h"
#include "sdk/extras/review.h"

void ExtrasFixture::SetUp() {
  Debug::SetStderr(false);
  resources = std::make_unique<ResourceFolder>();
  resources->WriteSettings("SolvanySettings/SolvanySettings.json", "\"logLevel\": \"Info\"");
  Brindlo::SolvanySettings::SetLogLevel(Brindlo::LogLevel::Info);
  ReviewProfile review;
  review.requestLatencySeconds = 0;
  review.launchLatencySeconds = 0;
  ReviewService::Configure(review, ServiceThreadMode::Stepped);
  ReviewService::SetInteractive(false);
  // The flag is static: a test that ends while busy would get the next test's request refused.
  Brindlo::Review::_isWorking = false;
  LinkOpener::SetLaunching(false);
  LinkOpener::SetProcessStarter({});
  AppFocus::Set(true);
  engine = std::make_unique<Engine>();
}

void ExtrasFixture::TearDown() {
  engine.reset();
}

void ExtrasFixture::Run(double seconds) {
  // The services' clock moves with the frames, from wherever an earlier test
  // of this process left it (it never goes back).
  const double end = engine->time().realtime + seconds - 1e-9;
  // The 1e-9 taken off the end keeps rounding from adding a frame: Run(1.0) gives 20 frames.
  while (engine->time().realtime < end) {
    ServiceClock::AdvanceBy(kFrame);
    engine->Frame(kFrame);
  }
}

std::vector<std::string> ExtrasFixture::SdkLines() const {
  std::vector<std::string> out;
  for (const std::string& line : log.Texts())
    if (line.rfind("[SOLVANY]", 0) == 0) out.push_back(line);
  return out;
}

int ExtrasFixture::CountMessage(const std::string& text) const {
  int n = 0;
  for (const std::string& line : SdkLines()) {
    // The first space ends the tags: "[SOLVANY][ERROR] X" yields "X".
    std::size_t space = line.find(' ');
    if (space != std::string::npos && line.substr(space + 1) == text) n++;
  }
  return n;
}
