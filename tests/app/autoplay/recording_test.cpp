/*
 * Checks the text format of recordings from both ends: RecordingWriter produces a file,
 * Recording::Parse reads it back, and ReplayNotes and CheckReplayOrigin judge the result. Most
 * broken inputs are made by editing or extending text that the writer itself produced, so they
 * differ from a good recording in one place. Two tests make the writes themselves fail, at the
 * start and in the middle of a run.
 */
#include "app/autoplay/recording.h"

#include <gtest/gtest.h>

#include "testing/file_size_limit.h"
#include "testing/temp_dir.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr const char* kProgress =
    "STAGE=0 EVENTSTAGE=0 JUMPCOUNT=0 DEATHCOUNT=0 CLEAR=0 ENTERHELL=0 NOADS=0";

// The text a writer makes for origin with events, read back whole. Each call
// writes a file of its own, so tests running side by side never share one.
std::string Written(const RunOrigin& origin, const std::vector<RecordedPointerEvent>& events) {
  const TempDir dir;
  const auto file = dir / "recording_test.rec";
  {
    // The inner block destroys the writer before the file is opened for reading, so the text
    // returned is that of a finished file.
    RecordingWriter writer;
    std::string error;
    EXPECT_TRUE(writer.Open(file, origin, error)) << error;
    for (const auto& e : events) writer.Write(e);
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Changes the first match only. The text must contain from: otherwise find gives npos, and replace
// throws out_of_range for that position.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

TEST(Recording, WhatIsWrittenReadsBackWithLfOrCrlfLineEnds) {
  const RunOrigin origin{7, "0123456789abcdef", kProgress};
  // The positions cover a fraction, a very small number and a negative coordinate; comparing the
  // events for equality below means each float has to survive the trip through text exactly.
  const std::vector<RecordedPointerEvent> events = {{120, PointerAction::Press, {360, 400}},
                                                    {121, PointerAction::Move, {330.5f, 1e-3f}},
                                                    {126, PointerAction::Release, {-2, 240}},
                                                    {140, PointerAction::Cancel, {5, 6}}};
  const std::string lf = Written(origin, events);
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  for (const std::string& text : {lf, crlf}) {
    std::string error;
    auto read = Recording::Parse(text, "run.rec", error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(read->origin.seed, 7u);
    EXPECT_EQ(read->origin.progress, kProgress);
    EXPECT_EQ(read->events, events);
  }
}

// One refused input: what labels the failure, text goes to the parser, and error is how the
// message must go on after the file's name.
struct BrokenRecording {
  const char* what;
  std::string text;
  const char* error;
};

TEST(Recording, ABrokenOrEditedRecordingIsRefusedWithItsLine) {
  const std::string good = Written({7, "0123456789abcdef", kProgress}, {});
  // The numeric cases sit just past different limits: 4294967296 is one more than an unsigned
  // 32-bit integer holds, and 1e39 is above the largest float, about 3.4e38. 2000000 does fit a
  // float, so it reads as a position and is refused by the range check, with a message of its own.
  const BrokenRecording cases[] = {
      {"other version", "fishfling-recording 1\nseed 3\n", "line 1: made by another version"},
      {"not one",
       "\x7f"
       "ELF\x01",
       "line 1: not a fishfling recording"},
      {"edited seed", Replaced(good, "seed 7", "seed 8"), "line 5: its seed, scene or progress"},
      {"edited progress", Replaced(good, "STAGE=0 ", "STAGE=4 "), "line 5: its seed"},
      {"seed too large", Replaced(good, "seed 7", "seed 4294967296"), "line 2: expected 'seed N'"},
      {"no check", good.substr(0, good.find("check")), "line 4: expected 'check DIGEST'"},
      {"unknown action", good + "10 pres 1 2\n", "line 6: unknown action 'pres'"},
      {"raw bytes in an action", good + "10 pr\x01\xff 1 2\n",
       "line 6: unknown action 'pr\\x01\\xff'"},
      {"position past float", good + "10 press 1e39 2\n", "line 6: expected 'FRAME ACTION X Y'"},
      {"position off screen", good + "10 press 2000000 2\n", "line 6: position out of range"},
      {"hexadecimal position", good + "10 press 0x1p3 2\n", "line 6: expected 'FRAME ACTION X Y'"},
      {"position not a number", good + "10 press 1 nan\n", "line 6: expected 'FRAME ACTION X Y'"},
      {"a word too many", good + "10 press 1 2 3\n", "line 6: expected 'FRAME ACTION X Y'"},
      {"negative frame", good + "-1 press 1 2\n", "line 6: expected 'FRAME ACTION X Y'"},
      {"frames out of order", good + "10 press 1 2\n9 move 1 2\n", "line 7: frames out of order"},
      {"empty", "", "an empty file"},
  };
  for (const BrokenRecording& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(Recording::Parse(c.text, "run.rec", error));
    // Only a part of the message is compared, so a case may give just its beginning.
    EXPECT_NE(error.find(std::string("recording run.rec: ") + c.error), std::string::npos) << error;
  }
}

// The writer ends every line, so a last line without its newline was cut
// while it was written: even one that reads as an event ("494.95" of
// "494.95166") is left out rather than replayed wrong.
TEST(Recording, ALastLineCutShortIsLeftOutAndNamed) {
  const std::string good = Written({7, "0123456789abcdef", kProgress}, {});
  // The third piece holds a complete event and the first half of a CRLF; without the LF it still
  // counts as cut.
  for (const std::string cut : {"11 rel", "11 release 292.31076 494.95", "11 move 1 2\r"}) {
    SCOPED_TRACE(cut);
    std::string error;
    auto read = Recording::Parse(good + "10 press 1 2\n" + cut, "run.rec", error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->events.size(), 1u);
    EXPECT_EQ(read->cutLine, 7);
    EXPECT_NE(ReplayNotes(*read, "run.rec").find("run.rec: its last line (line 7)"),
              std::string::npos);
  }
  std::string error;
  auto whole = Recording::Parse(good + "10 press 1 2\n", "run.rec", error);
  ASSERT_TRUE(whole) << error;
  // Zero means that no line was cut, as lines are counted from 1.
  EXPECT_EQ(whole->cutLine, 0);
  EXPECT_EQ(ReplayNotes(*whole, "run.rec"), "");
}

// A window's frames are the machine's: its recording says so, under the
// check, and its replay says that it may end elsewhere.
TEST(Recording, ARecordingMadeInAWindowSaysSo) {
  RunOrigin window{7, "0123456789abcdef", kProgress, true};
  const std::string text = Written(window, {{10, PointerAction::Press, {1, 2}}});
  EXPECT_NE(text.find("\nclock window\ncheck "), std::string::npos) << text;
  std::string error;
  auto read = Recording::Parse(text, "run.rec", error);
  ASSERT_TRUE(read) << error;
  EXPECT_TRUE(read->origin.windowClock);
  EXPECT_EQ(read->events.size(), 1u);
  EXPECT_NE(ReplayNotes(*read, "run.rec").find("run.rec was made in a window"), std::string::npos);
  // With false as the last argument, the note about the window is left out.
  EXPECT_EQ(ReplayNotes(*read, "run.rec", false), "");
  EXPECT_FALSE(Recording::Parse(Replaced(text, "clock window\n", ""), "run.rec", error));
  EXPECT_NE(error.find("line 5: its seed, scene or progress"), std::string::npos) << error;
}

TEST(Recording, AWriterThatCannotWriteItsFirstLinesFailsToOpen) {
  RecordingWriter writer;
  std::string error;
  // On Linux /dev/full can be opened, but writes to it fail with ENOSPC, so Open has to push its
  // first lines out to learn of the failure.
  EXPECT_FALSE(writer.Open("/dev/full", {7, "0123456789abcdef", kProgress}, error));
  EXPECT_NE(error.find("cannot write recording /dev/full: No space left on device"),
            std::string::npos)
      << error;
  EXPECT_FALSE(writer.isOpen());
}

// A disk that fills during the run: the file keeps the whole lines written
// before, and reads back as a recording of them.
TEST(Recording, AWriterThatCannotWriteKeepsTheWholeLinesBefore) {
  const TempDir dir;
  const auto file = dir / "full.rec";
  const RunOrigin origin{7, "0123456789abcdef", kProgress};
  const std::size_t head = Written(origin, {}).size();
  const RecordedPointerEvent e{10, PointerAction::Move, {330.5f, 400.25f}};
  // This has to be the very text the writer makes for e, as the limit and the final size are
  // computed from it. It is 21 bytes long, so after three lines the limit leaves 10 bytes, too few
  // for a fourth.
  const std::size_t line = std::string("10 move 330.5 400.25\n").size();
  RecordingWriter writer;
  std::string error;
  {
    // Room for the start, three lines and half of a fourth.
    const FileSizeLimit limit(head + 3 * line + line / 2);
    ASSERT_TRUE(limit.Held());
    ASSERT_TRUE(writer.Open(file, origin, error)) << error;
    // All six events have frame 10: a repeated frame is in order, only a lower one is refused.
    for (int i = 0; i < 6; ++i) writer.Write(e);
  }
  EXPECT_TRUE(writer.failed());
  writer.Write(e);  // nothing more once failed
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  auto read = Recording::Parse(text.str(), "full.rec", error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->cutLine, 0);
  EXPECT_EQ(read->events.size(), 3u);
  // The size is exact, so the part of the fourth line that did fit must be gone from the file too.
  EXPECT_EQ(text.str().size(), head + 3 * line);
}

TEST(Recording, AReplayStartsOnlyWhereItWasRecorded) {
  const RunOrigin recorded{7, "0123456789abcdef", kProgress};
  std::string error;
  auto recording = Recording::Parse(Written(recorded, {}), "run.rec", error);
  ASSERT_TRUE(recording) << error;
  EXPECT_TRUE(CheckReplayOrigin(*recording, "run.rec", recorded, error)) << error;

  EXPECT_FALSE(CheckReplayOrigin(*recording, "run.rec", {7, "fedcba9876543210", kProgress}, error));
  EXPECT_NE(error.find("another version of the game scene"), std::string::npos) << error;

  // EVENTSTAGE=0 also contains the text searched for, but the leading field comes first and is the
  // one changed.
  const std::string later = Replaced(kProgress, "STAGE=0 ", "STAGE=3 ");
  EXPECT_FALSE(CheckReplayOrigin(*recording, "run.rec", {7, "0123456789abcdef", later}, error));
  EXPECT_NE(error.find("starts from progress STAGE=0"), std::string::npos) << error;
  EXPECT_NE(error.find("holds STAGE=3"), std::string::npos) << error;
}

}  // namespace
