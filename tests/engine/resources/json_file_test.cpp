/*
 * Checks that JsonFile accepts ordinary JSON and turns down input that is too large, too deep,
 * malformed, stopped or not a regular file, each with its own message. Parse is tested on text in
 * memory, and Read and ReadText on files made under the build folder. Failures come back as an
 * empty result with the reason in the error string.
 */
#include "engine/resources/json_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Gives balanced brackets, so only depth can make the text fail: Nested(2) is "[[]]".
std::string Nested(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

struct ParseCase {
  std::string text;
  std::string error;  // start of the message; empty: parsed
};

TEST(JsonFile, ParsesWithinItsLimits) {
  // The depth limit is tried on both sides, at kMaxDepth and one above. The text 100000 levels
  // deep must be refused by the same check, not by running out of stack.
  const ParseCase cases[] = {
      {R"({"a": [1, {"b": "]]]]"}]})", ""},
      {Nested(JsonFile::kMaxDepth), ""},
      {Nested(JsonFile::kMaxDepth + 1), "nested deeper than 64 levels"},
      {"{\"a\": " + Nested(100000) + "}", "nested deeper than 64 levels"},
      // Brackets inside strings, escaped quotes included, do not nest.
      {"[\"" + std::string(100, '[') + "\\\"" + std::string(100, '{') + "\"]", ""},
      {"{ not json", "not valid JSON: parse error at line 1, column 4"},
      {"[\"\xff\"]", "not valid JSON: "},
      {std::string(JsonFile::kMaxBytes + 1, ' '), "larger than 16 MiB"},
  };
  for (const ParseCase& c : cases) {
    // Shortened because one case is over 16 MiB long.
    SCOPED_TRACE(c.text.substr(0, 40));
    std::string error;
    auto value = JsonFile::Parse(c.text, error);
    EXPECT_EQ(value.has_value(), c.error.empty());
    // Only the start of the message is compared, as the rest may hold parser detail. For a case
    // that parses, this compares two empty strings and so holds trivially.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    EXPECT_EQ(error.find('\xff'), std::string::npos) << "raw bytes echoed: " << error;
  }
}

TEST(JsonFile, ReadsFilesButNotFoldersOrMissingOnes) {
  const auto dir = std::filesystem::path(FISHFLING_BINARY_DIR) / "test-data" / "json-file";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "small.json") << R"({"x": 1})";
  std::string error;
  ASSERT_TRUE(JsonFile::Read(dir / "small.json", error)) << error;
  EXPECT_FALSE(JsonFile::Read(dir / "missing.json", error));
  EXPECT_EQ(error, "cannot be read");
  EXPECT_FALSE(JsonFile::Read(dir, error));
  EXPECT_EQ(error, "not a file");
  // The file is 8 bytes long, so a limit of 4 refuses it.
  EXPECT_FALSE(JsonFile::ReadText(dir / "small.json", error, 4));
  EXPECT_EQ(error, "larger than 4 bytes");
}

TEST(JsonFile, ReadsTheWholeFileAndRefusesAPipeWithoutWaitingOnIt) {
  const auto dir = std::filesystem::path(FISHFLING_BINARY_DIR) / "test-data" / "json-file-read";
  // A pipe left by an earlier run would make mkfifo fail, as it does not replace an existing name.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  // Larger than any single buffer a reader might use, every byte different from its neighbour.
  std::string big;
  // The letters repeat every 26 bytes, so a lost or repeated block shows up unless its length is a
  // multiple of 26.
  for (int i = 0; i < 700000; ++i) big += static_cast<char>('a' + i % 26);
  std::ofstream(dir / "big.json", std::ios::binary) << big;
  std::ofstream(dir / "empty.json", std::ios::binary);
  std::string error;
  EXPECT_EQ(JsonFile::ReadText(dir / "big.json", error), big) << error;
  // An empty file is a successful read of an empty string, which differs from the empty result of
  // a failure.
  EXPECT_EQ(JsonFile::ReadText(dir / "empty.json", error), "") << error;
  // One byte below the size, 699999, is the largest limit that must still refuse this file.
  EXPECT_FALSE(JsonFile::ReadText(dir / "big.json", error, big.size() - 1));
  EXPECT_EQ(error, "larger than " + std::to_string(big.size() - 1) + " bytes");
  // Set before the call, so the read must look at the flag before it can finish.
  const std::atomic<bool> stop{true};
  EXPECT_FALSE(JsonFile::ReadText(dir / "big.json", error, JsonFile::kMaxBytes, &stop));
  EXPECT_EQ(error, "stopped");
  // Nobody writes into the pipe: opening it for reading must not block.
  ASSERT_EQ(mkfifo((dir / "pipe.json").c_str(), 0600), 0);
  // A plain blocking open of a pipe waits for a writer, so a reader that did that would hang the
  // test here.
  EXPECT_FALSE(JsonFile::ReadText(dir / "pipe.json", error));
  EXPECT_EQ(error, "not a file");
}

// The text is valid JSON, so a second attempt by a parser that ignored the flag would return a
// value and fail the test.
TEST(JsonFile, AStoppedParseGivesUpRatherThanFallingBackToTheFullParser) {
  const std::atomic<bool> stop{true};
  std::string error;
  EXPECT_FALSE(JsonFile::Parse(R"({"a": [1, 2]})", error, &stop).has_value());
  EXPECT_EQ(error, "stopped");
}

}  // namespace
