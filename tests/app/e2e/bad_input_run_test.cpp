// Bad input of every kind, given to the real executable: each run ends with
// one line naming the flag or file and what is wrong, exit code 2, and leaves
// the data directory exactly as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;

namespace {

// The bad files are shared with the fuzz tests and are reached from the asset folder's parent.
const fs::path kCorpus = fs::path(FISHFLING_ASSET_DIR) / ".." / "tests" / "fuzz" / "corpus";

std::string Corpus(const std::string& file) {
  return (kCorpus / file).string();
}

std::string Asset(const std::string& file) {
  return (fs::path(FISHFLING_ASSET_DIR) / file).string();
}

// Every file under dir with its bytes ({} when dir does not exist).
std::map<std::string, std::string> Snapshot(const fs::path& dir) {
  // Keys are paths relative to dir. Two snapshots are equal only if the same entries exist with
  // the same bytes, so a file that was added, removed or rewritten shows up.
  std::map<std::string, std::string> files;
  if (!fs::exists(dir)) return files;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    // A folder is entered with empty contents, so a new subfolder counts as a change even with
    // nothing in it.
    if (entry.is_regular_file()) bytes << in.rdbuf();
    files[fs::relative(entry.path(), dir).string()] = bytes.str();
  }
  return files;
}

// Text after the last newline is a line too, and empty text has none: "a\nb" gives two.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The cast matters where char is signed: bytes from 0x80 up would be negative there and be taken
// for control characters. As written, UTF-8 text passes, while a tab or an escape byte does not.
bool Printable(const std::string& line) {
  for (char c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
  return true;
}

// One refused command line. The name also becomes part of the run's folder, so it has to be unique
// and fit for a file name.
struct BadInput {
  const char* name;
  std::vector<std::string> args;
  std::string mentions;       ///< a part of the one line
  bool withProgress = false;  ///< run on a data directory that holds progress
};

void PrintTo(const BadInput& c, std::ostream* os) {
  *os << c.name;
}

// A run recorded from no progress up to stage 1, made once per test process
// (in a folder of the test's own, as CTest runs cases side by side): its
// data directory then holds progress, and its recording (as written, with
// CRLF line ends, with its seed edited) is what the replay cases give.
struct RecordedRun {
  fs::path dataDir;
  fs::path recording, crlf, editedSeed;
};

void WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

const RecordedRun& Recorded() {
  // The static is set up by the first call and reused after that, so a process whose cases need no
  // recording never pays for this run.
  static const RecordedRun recorded = [] {
    RecordedRun r;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string("recorded-") + test->name();
    // The name of a parameterised test ends in a slash and an index, which would otherwise make a
    // nested folder.
    for (char& c : name)
      if (c == '/') c = '-';
    const fs::path run = FreshRunDir(name);
    r.recording = run / "stage0.rec";
    FishflingRun made = RunFishfling(
        run, HeadlessArgs(run, {"--until-stage", "1", "--record", r.recording.string()}));
    // A failed expectation does not stop the function; the tests that use the files go on and
    // report their own failures.
    EXPECT_EQ(made.exitCode, 0) << made.err;
    r.dataDir = DataDir(run);
    std::ifstream in(r.recording, std::ios::binary);
    std::string crlf, edited;
    // getline takes off the LF, so each copy puts its own line end back.
    for (std::string line; std::getline(in, line);) {
      crlf += line + "\r\n";
      // The run is given no --seed, and the edit counts on its recording holding the line "seed
      // 1". The check line is copied as it was, so it no longer fits the seed.
      edited += (line == "seed 1" ? "seed 2" : line) + "\n";
    }
    r.crlf = run / "crlf.rec";
    r.editedSeed = run / "edited_seed.rec";
    WriteFile(r.crlf, crlf);
    WriteFile(r.editedSeed, edited);
    return r;
  }();
  return recorded;
}

// "@recording", "@crlf" and "@edited" stand for the recorded run's files.
std::string Resolved(const std::string& arg) {
  // The cases are built before any test runs, when there is no current test to name the
  // recording's folder after. They carry these markers instead, and the recorded run is made once
  // a test asks for it.
  if (arg == "@recording") return Recorded().recording.string();
  if (arg == "@crlf") return Recorded().crlf.string();
  if (arg == "@edited") return Recorded().editedSeed.string();
  return arg;
}

class BadInputRun : public testing::TestWithParam<BadInput> {};

TEST_P(BadInputRun, EndsWithOneLineAndExit2AndChangesNoFile) {
  const BadInput& c = GetParam();
  const fs::path run = FreshRunDir(std::string("bad-input-") + c.name);
  // A case that needs progress runs on the recorded run's own folder, which other cases in the
  // process share; that works as long as refused runs leave it alone, which is checked below.
  const fs::path data = c.withProgress ? Recorded().dataDir : DataDir(run);
  std::vector<std::string> args = {"--headless", "--data-dir", data.string()};
  // A case that brings its own --data-dir must not have the flag twice, so the default one is
  // dropped.
  const bool ownDataDir = std::find(c.args.begin(), c.args.end(), "--data-dir") != c.args.end();
  if (ownDataDir) args = {"--headless"};
  // report is a command, so it has to be the first argument, and the flags of a headless game run
  // do not go before it.
  if (!c.args.empty() && c.args.front() == "report") args.clear();
  for (const std::string& arg : c.args) args.push_back(Resolved(arg));
  // The recorded run, where a case uses it, has been made by now, so its files are in place before
  // the comparison starts.
  const auto before = Snapshot(data);

  FishflingRun result = RunFishfling(run, args);

  EXPECT_EQ(result.exitCode, 2);
  // Both streams are joined, so a second line on either one fails the case.
  const std::vector<std::string> lines = Lines(result.out + result.err);
  // This has to stop the test on failure, as lines[0] is read next.
  ASSERT_EQ(lines.size(), 1u) << result.out << result.err;
  EXPECT_NE(lines[0].find(c.mentions), std::string::npos) << lines[0];
  EXPECT_TRUE(Printable(lines[0])) << lines[0];
  EXPECT_EQ(Snapshot(data), before);
}

// The values are chosen to get past the simpler checks: nan reads as a number but is no usable
// duration, a device file given as vendors is valid JSON of the wrong kind, and 100000 levels of
// nesting are far over the limit of 64. ReplayOnOtherProgress alone runs on a folder with
// progress: its recording began without any, while the folder has reached stage 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputRun,
    testing::Values(
        BadInput{"SecondsNotANumber", {"--seconds", "abc"}, "--seconds: expects a number"},
        BadInput{"SecondsNan", {"--seconds", "nan"}, "--seconds"},
        BadInput{"UntilStageNotANumber", {"--until-stage", "x"}, "--until-stage: expects a stage"},
        BadInput{"ScreenshotEveryZero", {"--screenshot-every", "0"}, "more than 0"},
        BadInput{"ScreenshotEveryNan", {"--screenshot-every", "nan"}, "--screenshot-every"},
        BadInput{"SeedNegative", {"--seed", "-1"}, "--seed"},
        BadInput{"EmptyDataDir", {"--data-dir", ""}, "--data-dir"},
        BadInput{"DataDirIsAFile", {"--data-dir", Asset("keys.example.json")}, "not a directory"},
        BadInput{"VendorsGivenAsDevice",
                 {"--device", Asset("vendors/default.json")},
                 "no \"classes\" section"},
        BadInput{"DeviceGivenAsVendors",
                 {"--vendors", Asset("devices/default.json")},
                 "no \"mediation\" section"},
        BadInput{"VendorsNested100000Deep",
                 {"--vendors", Corpus("vendor_profile/nested_100000_deep.json")},
                 "nested deeper than 64 levels"},
        BadInput{"VendorLatencyOutOfRange",
                 {"--vendors", Corpus("vendor_profile/latency_out_of_range.json")},
                 "loadLatencySeconds is out of range"},
        BadInput{"DeviceWithRawBytes",
                 {"--device", Corpus("device_profile/raw_bytes.json")},
                 "not valid JSON"},
        BadInput{"KeysFileEmpty", {"--keys", Corpus("keys_file/empty.json")}, "keys file"},
        BadInput{
            "KeysFileTruncated", {"--keys", Corpus("keys_file/truncated.json")}, "not valid JSON"},
        BadInput{"KeysFileNotAnObject",
                 {"--keys", Corpus("keys_file/not_an_object.json")},
                 "must be a JSON object of strings"},
        BadInput{"KeysFileWithANumber",
                 {"--keys", Corpus("keys_file/number_value.json")},
                 "\"SOLVANY_MAX_KEY\" is not a string"},
        BadInput{"ReplayWithEditedSeed", {"--replay", "@edited"}, "changed after it was recorded"},
        BadInput{"ReplayOfAnOlderVersion",
                 {"--replay", Corpus("recording/version1.rec")},
                 "another version"},
        BadInput{"ReplayWithSeed", {"--replay", "@recording", "--seed", "3"}, "--seed"},
        BadInput{"ReplayOnOtherProgress", {"--replay", "@recording"}, "starts from progress", true},
        BadInput{"ScreenshotDirIsAFile",
                 {"--screenshot-dir", Asset("keys.example.json")},
                 "--screenshot-dir: " + Asset("keys.example.json") + " is not a directory"},
        BadInput{"RecordToNoFile", {"--record", ""}, "--record: expects a file name"},
        BadInput{"RecordOverTheReplay",
                 {"--replay", "@recording", "--record", "@recording"},
                 "stage0.rec is the recording being replayed"},
        BadInput{"RecordOntoADirectory", {"--record", FISHFLING_ASSET_DIR}, "got the directory"},
        BadInput{"SdkSettingsWithAnArraySection",
                 {"--sdk-settings", Corpus("settings_asset/ad_settings_array.json")},
                 "\"adSettings\": must be an object"},
        BadInput{"SdkSettingsNested100000Deep",
                 {"--sdk-settings", Corpus("vendor_profile/nested_100000_deep.json")},
                 "SDK settings"},
        BadInput{"ReportPngIsAFlag", {"report", "--png", "--data-dir", "x"}, "--png"},
        BadInput{"ReportOfADataDirThatIsAFile",
                 {"report", "--data-dir", Asset("keys.example.json")},
                 "--data-dir: " + Asset("keys.example.json") + " is not a directory"},
        BadInput{"ReportHtmlNamesNoFile",
                 {"report", "--html", "", "--data-dir", "x"},
                 "--html: expects a file name, got an empty value"},
        BadInput{"ReportPngIntoNoFolder",
                 {"report", "--png", "no/such/folder/funnel.png", "--data-dir", "x"},
                 "the folder of 'no/such/folder/funnel.png' does not exist"}));

TEST(ReplayRun, ACrlfRecordingReplaysToTheSameClear) {
  const fs::path run = FreshRunDir("replay-crlf");
  // The data folder is new because the recording began without progress, and no --seed is given
  // because a replay takes the seed from its file and refuses the flag.
  FishflingRun replay =
      RunFishfling(run, {"--headless", "--data-dir", DataDir(run).string(), "--replay",
                         Recorded().crlf.string(), "--until-stage", "1"});
  EXPECT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_NE(replay.out.find("autoplay: stage 0 cleared"), std::string::npos) << replay.out;
}

// A recording whose run was killed while it wrote a line: the cut line is
// left out with a note, the rest replays, and the tries are the recording's.
TEST(ReplayRun, ARecordingCutInALineReplaysTheLinesBeforeIt) {
  const fs::path run = FreshRunDir("replay-cut");
  std::ifstream in(Recorded().recording, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  const fs::path cut = run / "cut.rec";
  // The added text stops inside the action's name and has no newline, as a write that was
  // interrupted would leave it.
  WriteFile(cut, text.str() + "999999 rel");
  FishflingRun replay = RunFishfling(run, {"--headless", "--data-dir", DataDir(run).string(),
                                           "--replay", cut.string(), "--until-stage", "1"});
  EXPECT_EQ(replay.exitCode, 0) << replay.err;
  // The number is left open, as it depends on how many events the recorded run took.
  EXPECT_NE(replay.err.find("cut.rec: its last line (line "), std::string::npos) << replay.err;
  EXPECT_NE(replay.out.find("autoplay: stage 0 cleared (try "), std::string::npos) << replay.out;
  // A try count of 0 would mean that the stage was cleared without the replayed flings being
  // counted.
  EXPECT_EQ(replay.out.find("(try 0,"), std::string::npos) << replay.out;
}

TEST(ScreenshotRun, EveryWithoutADirWritesIntoTheDataDirAndSaysSo) {
  const fs::path run = FreshRunDir("screenshot-default-dir");
  // Two seconds with a picture each second leave time for at least one; no --screenshot-dir is
  // given, so the default folder is used.
  FishflingRun shots =
      RunFishfling(run, HeadlessArgs(run, {"--seconds", "2", "--screenshot-every", "1"}));
  EXPECT_EQ(shots.exitCode, 0) << shots.err;
  const fs::path dir = DataDir(run) / "screenshots";
  EXPECT_NE(shots.out.find("screenshots go to " + dir.string()), std::string::npos) << shots.out;
  // is_empty throws for a path that does not exist, so the test stops here if the folder was not
  // made.
  ASSERT_TRUE(fs::is_directory(dir));
  EXPECT_FALSE(fs::is_empty(dir));
}

}  // namespace
