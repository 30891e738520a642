/*
 * Loads small JSON assets from a temporary folder through Resources and checks which files are
 * picked, how they are read and which paths are refused. A file belongs to a type by its "type"
 * key, matched with the class name or with the declared ResourceType; its data then goes through
 * Fields or FromJson. The root folder is state shared by the whole process, so the fixture points
 * it at its own folder and puts the former one back. The last test runs without the fixture and
 * relies on that.
 */
#include "engine/resources/resources.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "tests/engine/resources/test_components.h"

namespace {

/// Read through its declared fields; found by its class name.
struct LevelTuning {
  // easy.json has no gravity and hard.json has no title, and both must load: a field may be left
  // out of a file.
  int stages = 0;
  float gravity = 0;
  std::string title;
  static void Fields(FieldBinder& f) {
    f.Field("stages", &LevelTuning::stages);
    f.Field("gravity", &LevelTuning::gravity);
    f.Field("title", &LevelTuning::title);
  }
};

/// Read by its own FromJson; found by its declared type name.
struct Greeting {
  static constexpr const char* ResourceType = "GreetingAsset";
  std::string text;
  // at() throws when the key is missing, and the conversion throws when the value is not a string.
  // The 4 in greet2.json takes that second way, and LoadAll must turn it into a logged error and a
  // skipped file.
  static void FromJson(const nlohmann::json& data, Greeting& g) { g.text = data.at("text"); }
};

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() {
    Resources::SetRoot(dir.path());
    dir.Write("levels/easy.json", R"({"type": "LevelTuning", "stages": 3, "title": "easy"})");
    dir.Write("levels/more/hard.json", R"({"type": "LevelTuning", "stages": 9, "gravity": -20})");
    dir.Write("levels/greeting.json", R"({"type": "GreetingAsset", "text": "hello"})");
    // Right type but not a .json file, so its stages value of 1 must not turn up in any list.
    dir.Write("levels/notes.txt", R"({"type": "LevelTuning", "stages": 1})");
    dir.Write("other/extra.json", R"({"type": "LevelTuning", "stages": 5})");
  }
  // Runs before the members are destroyed, so the root no longer names the temporary folder when
  // dir goes.
  ~ResourcesTest() override { Resources::SetRoot(defaultRoot); }
  // Initialised before the constructor body calls SetRoot, so it holds the root from before the
  // test.
  const std::filesystem::path defaultRoot = Resources::Root();
  TempDir dir;
};

std::vector<int> Stages(const std::vector<std::shared_ptr<LevelTuning>>& list) {
  std::vector<int> out;
  for (auto& l : list) out.push_back(l->stages);
  return out;
}

TEST_F(ResourcesTest, LoadAllReadsEveryAssetOfTheTypeUnderAPath) {
  auto levels = Resources::LoadAll<LevelTuning>("levels");
  EXPECT_EQ(Stages(levels), (std::vector<int>{3, 9}));
  EXPECT_EQ(levels[0]->title, "easy");
  EXPECT_FLOAT_EQ(levels[1]->gravity, -20);
  auto greetings = Resources::LoadAll<Greeting>("levels");
  ASSERT_EQ(greetings.size(), 1u);
  EXPECT_EQ(greetings[0]->text, "hello");
}

TEST_F(ResourcesTest, FindAllSearchesTheWholeFolder) {
  // The order counts too: both files under levels come before the one under other.
  EXPECT_EQ(Stages(Resources::FindAll<LevelTuning>()), (std::vector<int>{3, 9, 5}));
  EXPECT_TRUE(Resources::LoadAll<LevelTuning>("nothing/here").empty());
}

TEST_F(ResourcesTest, UnreadableFilesAreSkippedWithAnError) {
  dir.Write("levels/broken.json", "{ nope");
  dir.Write("levels/wrong.json", R"({"type": "LevelTuning", "stages": "many"})");
  dir.Write("levels/greet2.json", R"({"type": "GreetingAsset", "text": 4})");
  CaptureLogSink log;
  EXPECT_EQ(Stages(Resources::LoadAll<LevelTuning>("levels")), (std::vector<int>{3, 9}));
  EXPECT_EQ(Resources::LoadAll<Greeting>("levels").size(), 1u);
  EXPECT_TRUE(log.HasSubstring((dir.path() / "levels/broken.json").string() + ": not valid JSON"));
  EXPECT_TRUE(log.HasSubstring((dir.path() / "levels/wrong.json").string() +
                               ": stages: expected an integer, got a string; skipped"));
  EXPECT_TRUE(log.HasSubstring((dir.path() / "levels/greet2.json").string()));
}

TEST_F(ResourcesTest, PathsLeavingTheFolderAreRefused) {
  std::filesystem::create_directories(dir.path() / "inner");
  // The path "inner/up" has no ".." in it; only following the link shows that it ends in the
  // parent of the root.
  std::filesystem::create_directory_symlink(dir.path() / "..", dir.path() / "inner/up");
  const std::pair<const char*, const char*> cases[] = {
      {"../", "leaves the resources folder"},
      {"levels/../..", "leaves the resources folder"},
      {"/etc", "is absolute"},
      {"inner/up", "leaves the resources folder"},
  };
  for (auto& [path, why] : cases) {
    SCOPED_TRACE(path);
    CaptureLogSink log;
    EXPECT_TRUE(Resources::LoadAll<LevelTuning>(path).empty());
    EXPECT_EQ(log.Count("resources: resource path \"" + std::string(path) + "\" " + why), 1);
  }
}

TEST_F(ResourcesTest, LinksThatStayInsideTheFolderAreFollowed) {
  std::filesystem::create_directory_symlink(dir.path() / "levels", dir.path() / "alias");
  EXPECT_EQ(Stages(Resources::LoadAll<LevelTuning>("alias")), (std::vector<int>{3, 9}));
  // A root reached through a link: its own link is no way out.
  std::filesystem::create_directory_symlink(dir.path() / "levels", dir.path() / "root-link");
  // The root is now levels itself, so "more" finds hard.json alone, and the link to other made
  // below leads outside although other lies in the same temporary folder.
  Resources::SetRoot(dir.path() / "root-link");
  EXPECT_EQ(Stages(Resources::LoadAll<LevelTuning>("more")), (std::vector<int>{9}));
  std::filesystem::create_directory_symlink(dir.path() / "other", dir.path() / "levels/out");
  CaptureLogSink log;
  EXPECT_TRUE(Resources::LoadAll<LevelTuning>("out").empty());
  EXPECT_EQ(log.Count("resource path \"out\" leaves the resources folder"), 1);
}

/// The fields of the SDK's settings asset this test reads.
struct SolvanySettingsProbe {
  static constexpr const char* ResourceType = "SolvanySettings";
  std::string gameId;
  static void FromJson(const nlohmann::json& data, SolvanySettingsProbe& s) {
    s.gameId = data.at("gameId");
  }
};

TEST(ResourcesDefaultRoot, FindsTheGamesSettingsAsset) {
  EXPECT_EQ(Resources::Root(), std::filesystem::path(FISHFLING_ASSET_DIR) / "resources");
  auto found = Resources::LoadAll<SolvanySettingsProbe>("SolvanySettings");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_FALSE(found[0]->gameId.empty());
}

}  // namespace
