/*
 * Checks how AssetCache shares, keeps and releases assets loaded from JSON files. Each test gets
 * its own resource folder holding one palette, and SetUp points Resources at it. The cache and the
 * root are shared by the whole process, so both are put back in order around every test.
 */
#include "engine/resources/asset_cache.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/fields/field_binder.h"
#include "engine/log/log.h"

namespace {

struct Palette {
  static constexpr const char* ResourceType = "Palette";
  int size = 0;
  static void Fields(FieldBinder& f) { f.Field("size", &Palette::size); }
};

class AssetCacheTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetStderr(false);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Named after the running test, so tests run at the same time in separate processes do not
    // delete each other's files.
    root = std::filesystem::path(FISHFLING_BINARY_DIR) / "test-resources" /
           (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "Palettes");
    Write(3);
    // Must be read before SetRoot replaces it, since TearDown restores this value.
    previousRoot = Resources::Root();
    Resources::SetRoot(root);
    // Clears unheld assets left by earlier tests, which would otherwise be counted by the checks
    // on unloading.
    AssetCache::UnloadUnusedAssets();
  }
  void TearDown() override {
    AssetCache::UnloadUnusedAssets();
    Resources::SetRoot(previousRoot);
    std::filesystem::remove_all(root);
  }
  void Write(int size) {
    std::ofstream(root / "Palettes" / "Warm.json")
        << R"({"type": "Palette", "size": )" << size << "}";
  }
  std::filesystem::path root, previousRoot;
};

TEST_F(AssetCacheTest, EveryCallerSharesOneAssetUntilNobodyHoldsIt) {
  auto a = AssetCache::Load<Palette>("Palettes");
  ASSERT_TRUE(a);
  a->size = 9;  // changes are seen by every holder, never written back
  // The file now says 4 while the cached palette says 9, so the next Load shows which of the two
  // it used.
  Write(4);
  auto b = AssetCache::Load<Palette>("Palettes");
  EXPECT_EQ(a, b);
  EXPECT_EQ(b->size, 9);

  CaptureLogSink log;
  EXPECT_EQ(AssetCache::UnloadUnusedAssets(), 0);  // still held
  // Both a and b own the palette; it counts as unused only after the last of them lets go.
  a.reset();
  b.reset();
  EXPECT_EQ(AssetCache::UnloadUnusedAssets(), 1);
  EXPECT_TRUE(log.Has("resources: unloaded 1 unused assets"));
  EXPECT_EQ(AssetCache::Load<Palette>("Palettes")->size, 4);  // read again
}

TEST_F(AssetCacheTest, AMissingAssetIsNullAndNotCached) {
  EXPECT_EQ(AssetCache::Load<Palette>("Nowhere"), nullptr);
  EXPECT_EQ(AssetCache::Count(), 0);
}

}  // namespace
