#pragma once
// The checks that every append-only store of the platform services (the
// analytics event store, the attribution store) must pass: a file of another
// kind is moved aside with every byte, every record whose Append returned
// survives a SIGKILL right after, and a journal replayed over records already
// committed adds none of them twice, not even when the check for them fails.
//
// A store is described by a traits type:
//
//   struct Traits {
//     using Store = ...;                       // opened with Store(path)
//     static constexpr const char* kLogTag;    // its log lines start "<tag>: "
//     static bool Append(Store&, const std::string& label);
//     static LabelsRead ReadLabels(const std::filesystem::path&);
//   };
//
// ReadLabels gives each stored record's label, in order, with " (incomplete)"
// after the label of a record that lost part of what was appended.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/store_journal.h"
#include "engine/store/store_worker.h"
#include "testing/busy_store_worker.h"
#include "testing/denied_column_reads.h"
#include "testing/foreign_files.h"
#include "testing/kill_child.h"
#include "testing/temp_dir.h"

struct LabelsRead {
  bool ok = false;
  std::string error;
  std::vector<std::string> labels;
};

/// For each file: opening the store over it moves it aside whole (one
/// warning), and the fresh store in its place takes an append.
template <class Traits>
void ExpectForeignFilesMovedAside(const std::vector<ForeignFile>& files) {
  using Store = typename Traits::Store;
  for (const ForeignFile& foreign : files) {
    SCOPED_TRACE(foreign.name);
    TempDir dir;
    const auto path = dir / Store::FileName;
    foreign.make(path);
    const std::string original = ReadBytes(path);
    CaptureLogSink log;
    {
      Store store(path);
      ASSERT_TRUE(store.IsOpen());
      EXPECT_TRUE(Traits::Append(store, "after"));
    }
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].severity, LogSeverity::Warning);
    EXPECT_TRUE(log.Lines()[0].text.starts_with(std::string(Traits::kLogTag) + ": " +
                                                path.string() + " is not a usable store"))
        << log.Lines()[0].text;
    const auto moved = dir.Entries(std::string(Store::FileName) + ".broken-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadBytes(moved[0]) == original) << "the moved file keeps its bytes";
    LabelsRead read = Traits::ReadLabels(path);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(read.labels, std::vector<std::string>{"after"});
  }
}

/// Twenty times: a child process appends records labelled with their number
/// in the file and is killed at a seeded point; every record whose Append had
/// returned is in the store afterwards, whole, in order, none twice. Nothing
/// is logged and nothing is moved aside.
template <class Traits>
void ExpectAppendsSurviveKills(unsigned seed) {
  using Store = typename Traits::Store;
  TempDir dir;
  const auto path = dir / Store::FileName;
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> acksBeforeKill(0, 60);
  CaptureLogSink log;
  std::size_t confirmed = 0;
  for (int kill = 0; kill < 20; ++kill) {
    SCOPED_TRACE("kill " + std::to_string(kill));
    const std::size_t first = Traits::ReadLabels(path).labels.size();
    const int acks = acksBeforeKill(random);
    ASSERT_TRUE(WriteInChildAndKill(
        [&](long i) {
          // Made in the child on its first append: the parent never opens it.
          static Store* store = new Store(path);
          return Traits::Append(*store, std::to_string(first + static_cast<std::size_t>(i)));
        },
        acks));
    confirmed += static_cast<std::size_t>(acks);
    LabelsRead read = Traits::ReadLabels(path);
    ASSERT_TRUE(read.ok || confirmed == 0) << read.error;
    ASSERT_GE(read.labels.size(), confirmed) << "an appended record was lost";
    for (std::size_t i = 0; i < read.labels.size(); ++i)
      ASSERT_EQ(read.labels[i], std::to_string(i));
    confirmed = read.labels.size();
  }
  EXPECT_TRUE(log.Lines().empty()) << log.Texts()[0];
  EXPECT_TRUE(dir.Entries(std::string(Store::FileName) + ".broken-").empty());
}

/// Leaves at path's journal what a kill between the worker's commit of
/// records "1" and "2" and the journal's emptying leaves (after "0").
template <class Traits>
void LeaveJournalOfCommittedRecords(const std::filesystem::path& path) {
  using Store = typename Traits::Store;
  const auto journal = StoreJournal::PathFor(path);
  std::string leftByAKill;
  {
    Store store(path);
    ASSERT_TRUE(Traits::Append(store, "0"));
    StoreWorker::WaitIdle();
    {
      BusyStoreWorker busy;
      ASSERT_TRUE(Traits::Append(store, "1"));
      ASSERT_TRUE(Traits::Append(store, "2"));
      leftByAKill = ReadBytes(journal);
    }
    StoreWorker::WaitIdle();
    ASSERT_EQ(Traits::ReadLabels(path).labels, (std::vector<std::string>{"0", "1", "2"}));
  }
  ASSERT_FALSE(std::filesystem::exists(journal));
  WriteBytes(journal, leftByAKill);
}

/// A journal left as a kill between the worker's commit of its records and
/// its emptying leaves it: each record is read once, by a reader beside the
/// store and after the next open, which replays the journal; a record
/// appended then comes after them, and a clean close removes the journal.
template <class Traits>
void ExpectJournalReplayedOnce() {
  using Store = typename Traits::Store;
  TempDir dir;
  const auto path = dir / Store::FileName;
  const auto journal = StoreJournal::PathFor(path);
  CaptureLogSink log;
  LeaveJournalOfCommittedRecords<Traits>(path);
  LabelsRead beside = Traits::ReadLabels(path);
  ASSERT_TRUE(beside.ok) << beside.error;
  EXPECT_EQ(beside.labels, (std::vector<std::string>{"0", "1", "2"}));
  {
    Store store(path);
    ASSERT_TRUE(Traits::Append(store, "3"));
  }
  EXPECT_EQ(Traits::ReadLabels(path).labels, (std::vector<std::string>{"0", "1", "2", "3"}));
  EXPECT_FALSE(std::filesystem::exists(journal));
  EXPECT_TRUE(log.Lines().empty()) << log.Texts()[0];
}

/// A replay whose check for a record already stored fails (the read that
/// tells is refused) adds nothing: the records stay in the journal, with one
/// line, and the next open, whose check works, finds them stored.
template <class Traits>
void ExpectAFailedReplayCheckAddsNothing() {
  using Store = typename Traits::Store;
  TempDir dir;
  const auto path = dir / Store::FileName;
  LeaveJournalOfCommittedRecords<Traits>(path);
  CaptureLogSink log;
  {
    DeniedColumnReads failingCheck("thread");  // the check reads it; the insert does not
    Store store(path);
    ASSERT_TRUE(store.IsOpen());
  }
  EXPECT_EQ(log.Count(" cannot be written (access to "), 1)
      << ::testing::PrintToString(log.Texts());
  EXPECT_EQ(log.Count("closes with 2 writes it could not commit yet"), 1);
  EXPECT_EQ(Traits::ReadLabels(path).labels, (std::vector<std::string>{"0", "1", "2"}));
  { Store store(path); }
  EXPECT_EQ(Traits::ReadLabels(path).labels, (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_FALSE(std::filesystem::exists(StoreJournal::PathFor(path)));
}
