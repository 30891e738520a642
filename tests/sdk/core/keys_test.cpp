/*
 * Checks where Keys takes its values from and what it logs when it finds none. A variable in the
 * environment wins over the file named by FISHFLING_KEYS_FILE, but a file handed to
 * Keys::UseKeysFile wins over the environment. The environment outlives a test within one process,
 * so each test that calls the getters first sets or clears the three key variables. The last test
 * gives text straight to ParseKeysFile.
 */
#include "sdk/core/keys.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/log/log.h"

using Brindlo::Keys;

namespace {

// Names the file after the running test, so tests do not overwrite each other's files; it must be
// called inside a test, since there is no current test info elsewhere. The temporary stream closes
// at the end of its statement, so the text is written out before the path is returned.
std::filesystem::path WriteKeysFile(const std::string& text) {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  auto file = std::filesystem::path(FISHFLING_BINARY_DIR) / "test-data" /
              (std::string("keys.") + info->name() + ".json");
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file) << text;
  return file;
}

}  // namespace

TEST(Keys, EnvironmentComesBeforeTheKeysFile) {
  Debug::SetStderr(false);
  auto file = WriteKeysFile(
      R"({"SOLVANY_MAX_KEY": "from-file-max", "SOLVANY_SINGULAR_API_KEY": "acme_0000ffff",
                                "SOLVANY_SINGULAR_SECRET_KEY": "from-file-secret"})");
  setenv("FISHFLING_KEYS_FILE", file.c_str(), 1);
  setenv("SOLVANY_MAX_KEY", "from-env-max", 1);
  // Cleared so that a value from the surrounding environment cannot hide the one in the file.
  unsetenv("SOLVANY_SINGULAR_API_KEY");
  unsetenv("SOLVANY_SINGULAR_SECRET_KEY");
  CaptureLogSink sink;
  EXPECT_EQ(Keys::SOLVANY_MAX_KEY(), "from-env-max");
  EXPECT_EQ(Keys::SOLVANY_SINGULAR_API_KEY(), "acme_0000ffff");
  EXPECT_EQ(Keys::SOLVANY_SINGULAR_SECRET_KEY(), "from-file-secret");
  EXPECT_TRUE(sink.Lines().empty());
}

TEST(Keys, MissingKeysAreNamedButBadFilesNeverEchoValues) {
  Debug::SetStderr(false);
  // The closing brace is missing, so the text does not parse and even the well-formed second key
  // is lost.
  auto file =
      WriteKeysFile(R"({"SOLVANY_MAX_KEY": 12345, "SOLVANY_SINGULAR_API_KEY": "acme_abcdef01")");
  setenv("FISHFLING_KEYS_FILE", file.c_str(), 1);
  for (const char* name :
       {"SOLVANY_MAX_KEY", "SOLVANY_SINGULAR_API_KEY", "SOLVANY_SINGULAR_SECRET_KEY"})
    unsetenv(name);
  CaptureLogSink sink;
  EXPECT_EQ(Keys::SOLVANY_MAX_KEY(), "");
  EXPECT_EQ(Keys::SOLVANY_SINGULAR_API_KEY(), "");  // the file is broken: nothing from it
  EXPECT_EQ(sink.Count("keys: "), 4);               // the file, then each missing key by name
  EXPECT_EQ(sink.Count("acme_abcdef01"), 0);
  EXPECT_EQ(sink.Count("SOLVANY_SINGULAR_SECRET_KEY is not configured"), 1);
}

TEST(Keys, AKeysFileOfTheCommandLineComesBeforeTheEnvironment) {
  Debug::SetStderr(false);
  auto file = WriteKeysFile(
      R"({"SOLVANY_MAX_KEY": "from-file-max", "SOLVANY_SINGULAR_API_KEY": "acme_0000ffff"})");
  Keys::UseKeysFile(file);
  // Set after UseKeysFile, which shows that the source decides and not the order of the calls.
  setenv("SOLVANY_MAX_KEY", "from-env-max", 1);
  setenv("SOLVANY_SINGULAR_API_KEY", "from-env-api", 1);
  setenv("SOLVANY_SINGULAR_SECRET_KEY", "from-env-secret", 1);
  EXPECT_EQ(Keys::SOLVANY_MAX_KEY(), "from-file-max");
  EXPECT_EQ(Keys::SOLVANY_SINGULAR_API_KEY(), "acme_0000ffff");
  EXPECT_EQ(Keys::SOLVANY_SINGULAR_SECRET_KEY(), "from-env-secret");  // not in the file
}

struct KeysFileCase {
  const char* text;
  const char* error;  // empty: read
};

TEST(Keys, AKeysFileIsAJsonObjectOfStrings) {
  const KeysFileCase cases[] = {
      {R"({"SOLVANY_MAX_KEY": "m", "_comment": "placeholders"})", ""},
      {"", "empty"},
      {" \n", "empty"},
      {R"({"SOLVANY_MAX_KEY": "secret-abc)", "not valid JSON"},
      {R"(["SOLVANY_MAX_KEY"])", "must be a JSON object of strings"},
      {R"({"SOLVANY_MAX_KEY": 12345})",
       "must be a JSON object of strings: \"SOLVANY_MAX_KEY\" is not a string"},
      {R"({"SOLVANY_MAX_KEY": {"nested": "secret-abc"}})",
       "must be a JSON object of strings: \"SOLVANY_MAX_KEY\" is not a string"},
  };
  for (const KeysFileCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto values = Keys::ParseKeysFile(c.text, error);
    // An empty expected error means that the text must be accepted.
    EXPECT_EQ(values.has_value(), *c.error == '\0');
    // The whole message is compared, so a value such as secret-abc cannot slip into it.
    EXPECT_EQ(error, c.error);
  }
}
