/*
 * Checks that JsonPrefetch::Parse gives the value of a text whether or not a file with that text
 * was prefetched. The tests write files to a temporary folder, pass a path to Start and then a
 * text to Parse, so the two meet by content and not by file name. No result is taken from Start; a
 * failure shows in what Parse returns and in its error string.
 */
#include "engine/resources/json_prefetch.h"

#include <gtest/gtest.h>

#include "tests/engine/resources/test_components.h"

namespace {

const char* kScene = R"({"objects": [{"name": "fish", "tags": [1, 2.5, "x"]}]})";

TEST(JsonPrefetch, TheFileReadOnAnotherThreadGivesTheValueOfItsText) {
  TempDir dir;
  JsonPrefetch::Start(dir.Write("scene.json", kScene));
  std::string error;
  std::optional<nlohmann::json> value = JsonPrefetch::Parse(kScene, error);
  ASSERT_TRUE(value.has_value()) << error;
  EXPECT_EQ(*value, nlohmann::json::parse(kScene));
  // Handed over once; the same text again is parsed anew.
  std::optional<nlohmann::json> again = JsonPrefetch::Parse(kScene, error);
  ASSERT_TRUE(again.has_value()) << error;
  EXPECT_EQ(*again, *value);
}

TEST(JsonPrefetch, OtherTextsAreParsedForThemselvesWithTheirErrors) {
  TempDir dir;
  JsonPrefetch::Start(dir.Write("scene.json", kScene));
  std::string error;
  std::optional<nlohmann::json> other = JsonPrefetch::Parse(R"({"objects": []})", error);
  ASSERT_TRUE(other.has_value()) << error;
  EXPECT_EQ(*other, nlohmann::json::parse(R"({"objects": []})"));
  // The array is never closed, so this text has to fail with a message of its own.
  EXPECT_FALSE(JsonPrefetch::Parse("{\"objects\": [", error).has_value());
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
  // The prefetched value is still there for its own text.
  std::optional<nlohmann::json> value = JsonPrefetch::Parse(kScene, error);
  ASSERT_TRUE(value.has_value()) << error;
  EXPECT_EQ(*value, nlohmann::json::parse(kScene));
}

TEST(JsonPrefetch, AMissingOrBrokenFileLeavesTheParseToTheCaller) {
  TempDir dir;
  std::string error;
  // Nothing can be read at this path, yet a good text must still give its value.
  JsonPrefetch::Start(dir.path() / "missing.json");
  EXPECT_TRUE(JsonPrefetch::Parse(kScene, error).has_value()) << error;
  JsonPrefetch::Start(dir.Write("broken.json", "[1,"));
  // Cleared so that the message checked below can only come from the next Parse.
  error.clear();
  EXPECT_FALSE(JsonPrefetch::Parse("[1,", error).has_value());
  EXPECT_NE(error.find("not valid JSON"), std::string::npos) << error;
}

TEST(JsonPrefetch, ACallerWhoseStopIsSetGetsNoValueAndLeavesThePrefetchForOthers) {
  TempDir dir;
  JsonPrefetch::Start(dir.Write("scene.json", kScene));
  // Set before the call, so the outcome does not depend on how far the prefetch has come.
  const std::atomic<bool> stop{true};
  std::string error;
  EXPECT_FALSE(JsonPrefetch::Parse(kScene, error, &stop).has_value());
  EXPECT_EQ(error, "stopped");
  std::optional<nlohmann::json> value = JsonPrefetch::Parse(kScene, error);
  ASSERT_TRUE(value.has_value()) << error;
  EXPECT_EQ(*value, nlohmann::json::parse(kScene));
}

}  // namespace
