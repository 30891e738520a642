/*
 * Runs the attribution SDK against a real store on disk and looks at the files to see what was
 * kept. Each store test points the SDK at its own directory with Configure, makes calls, then
 * reads the records back with AttributionStore::ReadAll or scans the raw bytes. Configure comes
 * first because it decides where the records go. The last test leaves the store alone and follows
 * the static instance handle.
 */
#include "platform/attribution/attribution_sdk.h"

#include <filesystem>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "platform/attribution/attribution_store.h"

namespace fs = std::filesystem;

namespace {

// Named after the running test, so tests don't share files. The directory is removed, not created;
// a test that needs it to exist beforehand makes it itself.
fs::path FreshDir() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  fs::path dir = fs::path(FISHFLING_BINARY_DIR) / "test-data" /
                 (std::string(info->test_suite_name()) + "." + info->name());
  fs::remove_all(dir);
  return dir;
}

}  // namespace

TEST(AttributionSdk, RecordsGoToTheStoreWithTimeAndThread) {
  Debug::SetStderr(false);
  fs::path dir = FreshDir();
  AttributionSdk::Configure({dir});
  AttributionSdk::Initialize("acme_0123abcd", "0123456789abcdef0123456789abcdef");
  AttributionSdk::RegisterForAdNetworkAttribution();
  // join() comes before the next event, which fixes the order: session, registration, revenue,
  // event, four records in all. The thread also gives the revenue a label other than main.
  std::thread([] {
    AttributionSdk::AdRevenue({"AppLovin", "USD", 0.25, "unit", "Brightwave", "stage", ""});
  }).join();
  AttributionSdk::Event("IS_5");

  ASSERT_EQ(AttributionSdk::StorePath(), dir / AttributionStore::FileName);
  auto read = AttributionStore::ReadAll(AttributionSdk::StorePath());
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.records.size(), 4u);
  EXPECT_EQ(read.records[0].kind, AttributionRecordKind::Session);
  EXPECT_EQ(read.records[1].kind, AttributionRecordKind::Registration);
  const AttributionRecord& revenue = read.records[2];
  EXPECT_EQ(revenue.kind, AttributionRecordKind::AdRevenue);
  EXPECT_EQ(revenue.ad.adPlatform, "AppLovin");
  EXPECT_DOUBLE_EQ(revenue.ad.revenue, 0.25);
  EXPECT_EQ(revenue.ad.adPlacementName, "stage");
  EXPECT_NE(revenue.thread, "main");
  EXPECT_EQ(read.records[3].name, "IS_5");
  EXPECT_EQ(read.records[3].thread, "main");
  EXPECT_GT(read.records[3].time, 1.6e9);  // seconds since the epoch
  EXPECT_TRUE(AttributionSdk::IsInitialized());
}

TEST(AttributionSdk, KeysAreNeverStoredOrLogged) {
  CaptureLogSink sink;
  Debug::SetStderr(false);
  fs::path dir = FreshDir();
  AttributionSdk::Configure({dir});
  const std::string api = "acme_9f8e7d6c", secret = "ffeeddccbbaa99887766554433221100";
  AttributionSdk::Initialize(api, secret);
  AttributionSdk::Event("probe");
  for (const std::string& line : sink.Texts()) {
    EXPECT_EQ(line.find(api), std::string::npos);
    EXPECT_EQ(line.find(secret), std::string::npos);
  }
  // The files in the directory are read as raw bytes, so a key in a side file next to the store
  // would be found too.
  for (const auto& entry : fs::directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(bytes.find(api), std::string::npos) << entry.path();
    EXPECT_EQ(bytes.find(secret), std::string::npos) << entry.path();
  }
}

TEST(AttributionSdk, AFileThatIsNotAStoreIsMovedAsideAndAFreshOneStarts) {
  CaptureLogSink sink;
  Debug::SetStderr(false);
  fs::path dir = FreshDir();
  fs::create_directories(dir);
  // The temporary stream closes at the end of the statement, so the text is on disk before the SDK
  // looks at the file.
  std::ofstream(dir / AttributionStore::FileName)
      << "not a database, just some text that is long enough";
  AttributionSdk::Configure({dir});
  AttributionSdk::Event("after");
  auto read = AttributionStore::ReadAll(dir / AttributionStore::FileName);
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].name, "after");
  EXPECT_EQ(sink.Count("attribution: "), 1);
  int files = 0;
  // Each match adds 1 as a bool; exactly one file may carry the .broken- mark.
  for (const auto& entry : fs::directory_iterator(dir))
    files += entry.path().filename().string().find(".broken-") != std::string::npos;
  EXPECT_EQ(files, 1);
}

TEST(AttributionSdk, RecordsKeepTheAdType) {
  Debug::SetStderr(false);
  fs::path dir = FreshDir();
  AttributionSdk::Configure({dir});
  // With no Initialize there is no session record, so this is the only one. The last two fields
  // are the placement, p1, and the ad type.
  AttributionSdk::AdRevenue({"odeeo", "USD", 0.0025, "", "", "p1", "AudioLogoAd"});
  auto read = AttributionStore::ReadAll(dir / AttributionStore::FileName);
  ASSERT_TRUE(read.ok) << read.error;
  ASSERT_EQ(read.records.size(), 1u);
  EXPECT_EQ(read.records[0].ad.adType, "AudioLogoAd");
  EXPECT_EQ(read.records[0].ad.adPlacementName, "p1");
}

TEST(AttributionSdk, InstanceFollowsTheLiveComponent) {
  Debug::SetStderr(false);
  Engine engine;
  GameObject& object = GameObject::Create("SingularSDKObject");
  auto& sdk = object.AddComponent<AttributionSdk>();
  EXPECT_EQ(AttributionSdk::instance.Get(), &sdk);
  Destroy(sdk);
  // The handle is empty right after Destroy, before a frame has run, and stays empty after one.
  EXPECT_FALSE(AttributionSdk::instance);
  engine.Frame(1.0 / 60);
  EXPECT_FALSE(AttributionSdk::instance);
}
