/*
 * Checks which links LinkOpener::Open hands to xdg-open, which it refuses and what it logs,
 * without starting a real process. The fixture swaps the process starter for one that records
 * argument lists and captures the log, so a test can compare both after a call. The launching
 * switch and the starter are static state of LinkOpener, so SetUp sets them and TearDown puts them
 * back around each test.
 */
#include "platform/links/link_opener.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace {

// Launching on, with the process starter replaced by one that records its arguments.
class LinkOpenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetStderr(false);
    LinkOpener::SetLaunching(true);
    // Returning true stands for a start that worked. The lambda holds this, so TearDown must
    // replace it before the fixture is destroyed.
    LinkOpener::SetProcessStarter([this](const std::vector<std::string>& argv) {
      started.push_back(argv);
      return true;
    });
  }
  void TearDown() override {
    LinkOpener::SetProcessStarter({});
    LinkOpener::SetLaunching(false);
  }
  int Warnings() const {
    int n = 0;
    for (const auto& line : log.Lines())
      if (line.severity == LogSeverity::Warning) n++;
    return n;
  }

  CaptureLogSink log;
  std::vector<std::vector<std::string>> started;
};

TEST_F(LinkOpenerTest, AcceptedLinksGoToXdgOpenAsItsOnlyArgument) {
  const char* links[] = {
      "https://play.example.com/store/apps/details?id=com.brindlo.reefrush",
      "https://example.com",
      "https://example.com:8443/a/b#top",
      "market://details?id=com.brindlo.reefrush",
      "market://details?id=com.brindlo.reefrush&referrer=utm_source%3Dfishfling",
  };
  for (const char* link : links) {
    SCOPED_TRACE(link);
    // Drops what the previous link recorded, so the size of 1 below counts this call alone.
    started.clear();
    EXPECT_TRUE(LinkOpener::Open(link));
    // Ends the test when nothing was started, because started[0] would then be out of range.
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0], (std::vector<std::string>{"xdg-open", link}));
  }
  EXPECT_EQ(Warnings(), 0);
}

TEST_F(LinkOpenerTest, RefusedLinksStartNothingAndWarnOnceWithTheReason) {
  struct Case {
    std::string link;
    const char* reason;
  };
  // Each reason is matched as a part of the warning text. The last link is a 20-character prefix
  // plus 10000 letters, which gives the 10020 in its reason.
  const std::vector<Case> cases = {
      {"javascript:alert(1)", "only https:// and market://details?id= links are opened"},
      {"file:///etc/passwd", "only https:// and market://details?id= links are opened"},
      {"http://example.com", "only https:// and market://details?id= links are opened"},
      {"market://search?q=fish", "only https:// and market://details?id= links are opened"},
      {"https://example.com/\nrm -rf ~", "control character"},
      {"https://example.com/;reboot", "the character ';'"},
      {"https://example.com/$(id)", "the character '$'"},
      {"https://example.com/a b", "a space"},
      {"https://example.com/\x7f", "control character"},
      {"https://", "no host"},
      {"https://user@evil.example", "not a plain host name"},
      {"https://-flag.example", "not a plain host name"},
      {"https://example.com:80x/", "port is not a number"},
      {"market://details?id=", "no package"},
      {"market://details?id=com.x/../y", "not a package name"},
      {"", "empty"},
      {"https://example.com/" + std::string(10000, 'a'), "10020 characters long"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.link.substr(0, 60));
    log.Clear();
    EXPECT_FALSE(LinkOpener::Open(c.link));
    EXPECT_TRUE(started.empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].severity, LogSeverity::Warning);
    EXPECT_NE(log.Lines()[0].text.find(c.reason), std::string::npos) << log.Lines()[0].text;
    // The refused link is never echoed into the log.
    EXPECT_EQ(log.Lines()[0].text.find('\n'), std::string::npos);
  }
}

TEST_F(LinkOpenerTest, WithLaunchingOffTheLinkIsOnlyLogged) {
  // An accepted link still returns true with launching off, although no process is started.
  LinkOpener::SetLaunching(false);
  EXPECT_TRUE(LinkOpener::Open("market://details?id=com.brindlo.reefrush"));
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(log.Has("links: would open market://details?id=com.brindlo.reefrush"));
}

TEST_F(LinkOpenerTest, AnOpenerThatCannotStartIsReported) {
  // Replaces the recording starter with one that fails, so the link passes the checks and only the
  // start goes wrong.
  LinkOpener::SetProcessStarter([](const std::vector<std::string>&) { return false; });
  EXPECT_FALSE(LinkOpener::Open("https://example.com"));
  EXPECT_TRUE(log.Has("links: xdg-open could not open https://example.com"));
}

}  // namespace
