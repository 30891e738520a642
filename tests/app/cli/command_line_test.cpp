// The executable's command line, run as a child process.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

// What is left of a finished child process; exitCode is -1 when it did not exit normally, which no
// real exit code can be.
struct ProcessResult {
  int exitCode;
  std::string output;  // stdout and stderr
};

// The command goes through the shell, which splits args at spaces and joins stderr to stdout. An
// argument that holds spaces or shell characters would need its own quotes.
ProcessResult Exec(const std::string& args) {
  std::string command = std::string(FISHFLING_EXE) + " " + args + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  // A line longer than 4095 characters arrives in several pieces, which are joined again in
  // output.
  std::array<char, 4096> buffer{};
  while (std::fgets(buffer.data(), buffer.size(), pipe)) output += buffer.data();
  // pclose waits for the child, so the pipe is read to its end first; a child blocked on a full
  // pipe would never finish.
  int status = pclose(pipe);
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Counts newlines, so text after the last newline is not a line here: "a\nb" gives 1.
int LineCount(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

// A command line to refuse, and a part of the message that must come back.
struct BadFlagCase {
  const char* args;
  const char* mentions;
};

// googletest finds this overload by the argument's type and prints the arguments in a failure
// instead of the struct's raw bytes.
void PrintTo(const BadFlagCase& c, std::ostream* os) {
  *os << c.args;
}

class BadCommandLine : public testing::TestWithParam<BadFlagCase> {};

TEST_P(BadCommandLine, EndsWithOneLineAndExitCode2) {
  ProcessResult run = Exec(GetParam().args);
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(LineCount(run.output), 1) << run.output;
  EXPECT_NE(run.output.find(GetParam().mentions), std::string::npos) << run.output;
}

// The cases starting with sdk-test check that the subcommand refuses flags that belong to the game
// and values outside a flag's range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    testing::Values(BadFlagCase{"--no-such-flag", "--no-such-flag"},
                    BadFlagCase{"--seconds abc", "--seconds"},
                    BadFlagCase{"--log-level loud", "loud"},
                    BadFlagCase{"--device /no/such/file.json", "/no/such/file.json"},
                    BadFlagCase{"--seconds -1", "--seconds"},
                    BadFlagCase{"--route up", "--route: expects regular or hell, got 'up'"},
                    BadFlagCase{"--pause-at -1", "0 or more, got '-1'"},
                    BadFlagCase{"--pause-seconds 0", "more than 0, got '0'"},
                    BadFlagCase{"sdk-test --press-after -1", "0 or more, got '-1'"},
                    BadFlagCase{"sdk-test --record run.rec",
                                "--record is a flag of the game, not of sdk-test"},
                    BadFlagCase{"sdk-test --headless --until-stage 3", "--until-stage is a flag"},
                    BadFlagCase{"sdk-test --headless --seed 3", "--seed is a flag"}));

TEST(CommandLine, HelpListsTheFlagsAndExits0) {
  ProcessResult run = Exec("--help");
  EXPECT_EQ(run.exitCode, 0);
  for (const char* flag :
       {"--headless", "--seconds", "--data-dir", "--log-level", "--seed", "--until-stage",
        "--record", "--replay", "--screenshot-dir", "--device", "--vendors", "--mute"})
    EXPECT_NE(run.output.find(flag), std::string::npos) << flag;
}

TEST(CommandLine, BrokenVendorProfileEndsWithExitCode2) {
  auto dir = std::filesystem::path(FISHFLING_BINARY_DIR) / "cli-broken-vendors";
  std::filesystem::create_directories(dir);
  auto file = dir / "vendors.json";
  FILE* f = std::fopen(file.c_str(), "w");
  std::fputs("{ not json", f);
  // Closing writes out the buffered text, so the child reads the whole broken file.
  std::fclose(f);
  ProcessResult run = Exec("--headless --seconds 1 --data-dir " + (dir / "data").string() +
                           " --vendors " + file.string());
  EXPECT_EQ(run.exitCode, 2) << run.output;
  EXPECT_NE(run.output.find("vendors.json"), std::string::npos) << run.output;
}

}  // namespace

namespace {

TEST(CommandLine, ValidateClearsEveryStageOfTheLevelSet) {
  // The reference flings alone (a clear share of one drag each) keep it short.
  ProcessResult run = Exec("validate --grid 0");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  // The two start out different, so they can only agree at the end if both were read from the
  // output.
  int stages = 0, cleared = -1;
  // The route's result has the same prefix, so the search runs from the end to reach the summary,
  // which is the last such line.
  auto at = run.output.rfind("validate: ");
  ASSERT_NE(at, std::string::npos);
  ASSERT_EQ(
      std::sscanf(run.output.c_str() + at, "validate: %d of %d stages cleared", &cleared, &stages),
      2)
      << run.output;
  // A lower bound keeps a level set that failed to load in full from passing, as "0 of 0" would.
  EXPECT_GE(stages, 38);
  EXPECT_NE(run.output.find("validate: hell route cleared"), std::string::npos) << run.output;
  EXPECT_EQ(cleared, stages);
}

}  // namespace

namespace {

// Stage 31, the last, holds the ending zone, which restarts the run before the
// stage is ever current: the run plays its 600 s and fails.
TEST(CommandLine, AStageThatIsNeverReachedEndsTheHeadlessRunWithAnError) {
  auto dir = std::filesystem::path(FISHFLING_BINARY_DIR) / "cli-unreachable-stage";
  // Progress kept from an earlier run would let this one start from a later stage.
  std::filesystem::remove_all(dir);
  ProcessResult run = Exec("--headless --until-stage 31 --data-dir " + dir.string());
  // A run that started and missed its goal ends with 1, apart from the 2 of a refused command
  // line.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.output.find("stage 31 not reached in 600 s"), std::string::npos) << run.output;
}

}  // namespace
