// The journal in front of a store file: what survives a torn tail, a journal
// that is not ours, a second owner, and a journal that cannot be written.

#include "engine/store/store_journal.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/persistent_store.h"
#include "engine/store/store_worker.h"
#include "engine/store/store_write_queue.h"
#include "testing/busy_store_worker.h"
#include "testing/file_permissions_enforced.h"
#include "testing/file_size_limit.h"
#include "testing/store_file_value.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

/// A journal at dir/"store" holding the records given, left behind as by a kill.
fs::path JournalWith(const TempDir& dir, const std::vector<std::string>& records) {
  const fs::path store = dir / "store";
  StoreJournal::Opened opened = StoreJournal::Open(store, "test");
  std::string error;
  for (const std::string& record : records) EXPECT_TRUE(opened.journal->Append(record, error));
  opened.journal.reset();  // a journal holding records stays
  return StoreJournal::PathFor(store);
}

/// Sets key to value in the store at path in a run that ends while another
/// connection holds the file: the write stays in the journal for the next open.
bool LeaveWriteInJournal(const fs::path& path, const std::string& key, int value) {
  sqlite3* lock = nullptr;
  sqlite3_open(path.c_str(), &lock);
  // IMMEDIATE takes the write lock at once instead of at the first write, so from here on no other
  // connection can commit to the file.
  const bool locked = sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
  const std::chrono::milliseconds before = StoreCloseWait();
  // The wait is a setting shared by the process. At zero, closing the store does not wait for a
  // lock that is released only further down; the old value is put back afterwards.
  SetStoreCloseWait(std::chrono::milliseconds::zero());
  {
    CaptureLogSink quiet;
    // The store is a temporary, so it is opened, written and closed within this statement, while
    // the lock is still held.
    PersistentStore(path).SetInt(key, value);
  }
  SetStoreCloseWait(before);
  sqlite3_exec(lock, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(lock);
  // Both halves matter: without the lock the write could have reached the file, and without a
  // record left the next open would have nothing to replay. Callers assert this before they go on.
  return locked && !StoreJournal::Read(path).records.empty();
}

constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::group_read;

}  // namespace

TEST(StoreJournal, ATornOrDamagedTailIsDroppedAndTheWholeRecordsBeforeItKept) {
  // damage edits the bytes of a closed journal holding three records; lastKept says whether the
  // third must survive it.
  struct Case {
    const char* name;
    void (*damage)(std::string& bytes);
    bool lastKept;
  };
  const Case cases[] = {
      {"cut in the last payload", [](std::string& b) { b.resize(b.size() - 3); }, false},
      {"cut in the last record's head", [](std::string& b) { b.resize(b.size() - 20); }, false},
      {"a byte of the last payload changed", [](std::string& b) { b.back() ^= 0x20; }, false},
      {"garbage behind the last record", [](std::string& b) { b += "garbage after it"; }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path journal = JournalWith(dir, {"first", "second", "third record"});
    std::string bytes = ReadBytes(journal);
    // The file ends with the 12 bytes of "third record". Cutting 3 leaves 9 of them, cutting 20
    // takes the payload and 8 bytes before it, and flipping 0x20 in the last byte turns "d" into
    // "D", which leaves the length right and the content wrong.
    c.damage(bytes);
    WriteBytes(journal, bytes);
    CaptureLogSink log;
    StoreJournal::Opened opened = StoreJournal::Open(dir / "store", "test");
    ASSERT_EQ(opened.status, StoreJournal::Status::Opened);
    const std::vector<std::string> kept =
        c.lastKept ? std::vector<std::string>{"first", "second", "third record"}
                   : std::vector<std::string>{"first", "second"};
    EXPECT_EQ(opened.records, kept);
    // A write after the dropped tail is read back behind the kept records.
    std::string error;
    ASSERT_TRUE(opened.journal->Append("after", error));
    opened.journal.reset();
    std::vector<std::string> expected = kept;
    expected.push_back("after");
    // With the last record dropped this is "first", "second", "after": the new record must follow
    // the kept ones directly, or leftovers of the tail would hide it from the reader.
    EXPECT_EQ(StoreJournal::Open(dir / "store", "test").records, expected);
    // A torn tail is what a kill leaves behind, so dropping it is not reported.
    EXPECT_TRUE(log.Lines().empty());
  }
}

TEST(StoreJournal, AnEmptiedJournalHoldsOnlyTheRecordsWrittenOverItsStart) {
  struct Case {
    const char* name;
    std::vector<std::string> before, after;
    std::vector<std::string> read;  // by a reader beside the owner, or a replay after a kill
  };
  const Case cases[] = {
      {"a shorter record over a longer one", {"a long first record", "second"}, {"x"}, {"x"}},
      {"records of the same length, the old ones behind them whole",
       {"aaaa", "bbbb", "cccc"},
       {"dddd"},
       {"dddd"}},
      // Committed records are never read again, even before anything is written over them.
      {"nothing written since", {"aaaa", "bbbb"}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    StoreJournal::Opened opened = StoreJournal::Open(dir / "store", "test");
    std::string error;
    for (const std::string& record : c.before) ASSERT_TRUE(opened.journal->Append(record, error));
    // Marks the records so far as committed. Their bytes may still be in the file, so what follows
    // checks that they are not taken for live ones.
    ASSERT_TRUE(opened.journal->Empty(error));
    for (const std::string& record : c.after) ASSERT_TRUE(opened.journal->Append(record, error));
    // Read while the owner still has the journal open. In the second case "dddd" covers exactly
    // the place of "aaaa", so "bbbb" starts right behind it, whole and well formed, and must still
    // not be returned.
    EXPECT_EQ(StoreJournal::Read(dir / "store").records, c.read);
    opened.journal.reset();
    EXPECT_EQ(StoreJournal::Open(dir / "store", "test").records, c.after);
  }
}

TEST(StoreJournal, AJournalThatIsNotOursIsMovedAsideWithEveryByte) {
  TempDir dir;
  const fs::path path = dir / "prefs.db";
  const std::string garbage = "SQLite format 3 and then something else entirely";
  WriteBytes(StoreJournal::PathFor(path), garbage);
  CaptureLogSink log;
  {
    PersistentStore store(path);
    EXPECT_TRUE(store.SetInt("STAGE", 4));
    EXPECT_EQ(store.GetInt("STAGE"), 4);
  }
  EXPECT_EQ(log.Count("is not a write journal; moved it to"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
  const auto moved = dir.Entries("prefs.db-queued.broken-");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadBytes(moved[0]), garbage);
  // The first store is closed by now, so the 4 comes from disk and not from its memory.
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 4);
}

TEST(StoreJournal, AStoreWhoseJournalIsOwnedElsewhereCommitsItsWritesDirectly) {
  TempDir dir;
  const fs::path path = dir / "prefs.db";
  CaptureLogSink log;
  {
    // The order counts: the first store to open takes the journal, and the second has to do
    // without it.
    PersistentStore owner(path);  // holds the journal, as another process would
    BusyStoreWorker busy;         // nothing the worker commits can explain what follows
    PersistentStore second(path);
    EXPECT_TRUE(second.SetInt("STAGE", 7));
    // ValueInStoreFile looks at the store file alone, not at the journal, and gives -1 for a key
    // that is not there. That is how a direct commit is told from a journaled write.
    EXPECT_EQ(ValueInStoreFile(path, "STAGE"), 7) << "committed before SetInt returned";
    EXPECT_TRUE(owner.SetInt("CLEAR", 3));
    EXPECT_EQ(ValueInStoreFile(path, "CLEAR"), -1) << "journaled, for the busy worker to commit";
    EXPECT_EQ(owner.GetInt("CLEAR"), 3);
    // The worker has to be let go before the wait, since it cannot become idle while it is held.
    busy.Release();
    StoreWorker::WaitIdle();
    EXPECT_EQ(ValueInStoreFile(path, "CLEAR"), 3);
  }
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_TRUE(dir.Entries("prefs.db-queued").empty()) << "an empty journal is removed at close";
}

TEST(StoreJournal, AJournalThatCannotBeMadeLeavesTheStoreCommittingDirectly) {
  TempDir dir;
  const fs::path path = dir / "prefs.db";
  // A directory cannot be opened for writing as a file, so making the journal fails whatever the
  // user's permissions are.
  fs::create_directory(StoreJournal::PathFor(path));  // in the journal's way
  CaptureLogSink log;
  PersistentStore store(path);
  BusyStoreWorker busy;
  EXPECT_TRUE(store.SetInt("STAGE", 5));
  // The worker is held busy, so the value can only be here because SetInt committed it itself.
  EXPECT_EQ(ValueInStoreFile(path, "STAGE"), 5);
  EXPECT_EQ(log.Count("cannot use the write journal"), 1);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(StoreJournal, AJournalWithoutRoomToMapIsEmptiedOnceWhatItHeldIsCommitted) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no journal";
#endif
  TempDir dir;
  const fs::path path = dir / "prefs.db";
  // Creates the store file with a value of its own, so that 0, the journaled 1 and the later 5 can
  // be told apart.
  PersistentStore(path).SetInt("STAGE", 0);
  ASSERT_TRUE(LeaveWriteInJournal(path, "STAGE", 1));
  {
    // The next run finds no room for the journal's blocks (a file size limit
    // stands in for a full disk): it replays the write and commits directly.
    CaptureLogSink log;
    {
      // 48 << 10 is 49152 bytes, a limit on the size of each file: the small store still fits
      // under it, while the journal's blocks do not.
      const FileSizeLimit full(48 << 10);
      ASSERT_TRUE(full.Held());
      PersistentStore store(path);
      EXPECT_EQ(store.GetInt("STAGE"), 1);
      EXPECT_TRUE(store.SetInt("STAGE", 5));
    }
    EXPECT_EQ(log.Count("cannot use the write journal"), 1);
  }
  // The old write is not replayed over the newer one.
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 5);
}

TEST(StoreJournal, AReaderBesideTheWriterFoldsInWhatTheJournalHolds) {
  TempDir dir;
  const fs::path path = dir / "prefs.db";
  PersistentStore store(path);
  store.SetInt("STAGE", 1);
  store.SetInt("GONE", 1);
  store.SetInt("TEXT", 1);
  // Brings the first three values into the file. The four changes after it stay in the journal
  // while the worker is busy, so file and journal disagree on purpose.
  StoreWorker::WaitIdle();
  BusyStoreWorker busy;
  store.SetInt("STAGE", 2);
  store.DeleteKey("GONE");
  store.SetString("TEXT", "no longer a number");
  store.SetInt("NEW", 9);
  const PersistentStore::IntsRead read = PersistentStore::ReadInts(path);
  ASSERT_TRUE(read.ok) << read.error;
  // The journal wins over the file: STAGE is 2 and not 1, GONE is deleted, and TEXT drops out
  // because it now holds a string and ReadInts returns integers only.
  const std::map<std::string, std::int64_t> expected{{"STAGE", 2}, {"NEW", 9}};
  EXPECT_EQ(read.values, expected);
  EXPECT_EQ(ValueInStoreFile(path, "STAGE"), 1) << "the file alone is behind";
}

TEST(StoreJournal, AJournalThatCannotBeWrittenIsMovedAsideOnceItsWritesAreCommitted) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no journal";
#endif
  TempDir dir;
  const fs::path path = dir / "prefs.db";
  PersistentStore(path).SetInt("STAGE", 0);
  ASSERT_TRUE(LeaveWriteInJournal(path, "STAGE", 1));
  const fs::path journal = StoreJournal::PathFor(path);
  // The journal can still be read, so its write can be replayed, but it cannot be emptied
  // afterwards. Left in place, it would be replayed at every open and put 1 back over newer
  // values.
  fs::permissions(journal, kReadOnly);
  // Taken before the store opens, to compare with the file that is moved aside.
  const std::string held = ReadBytes(journal);
  CaptureLogSink log;
  ASSERT_TRUE(RunWithFilePermissionsEnforced([&] {
    PersistentStore store(path);
    EXPECT_EQ(store.GetInt("STAGE"), 1) << "its write is replayed";
    EXPECT_TRUE(store.SetInt("STAGE", 5));
  }));
  EXPECT_EQ(log.Count("cannot use the write journal"), 1);
  EXPECT_EQ(log.Count("cannot be written; what it held is committed, and it is moved to"), 1);
  EXPECT_EQ(log.Lines().size(), 2u) << ::testing::PrintToString(log.Texts());
  const auto moved = dir.Entries("prefs.db-queued.replayed-");
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(ReadBytes(moved[0]), held) << "moved with every byte";
  // The 5 was committed directly. Had the journal kept its name, this open would replay it and
  // read 1.
  ASSERT_TRUE(RunWithFilePermissionsEnforced(
      [&] { EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 5) << "not replayed again"; }));
}

TEST(StoreJournal, AJournalThatCanNeitherBeWrittenNorMovedHoldsBackTheWritesAfterIt) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build has no journal";
#endif
  TempDir dir;
  const fs::path folder = dir / "data";
  const fs::path path = folder / "prefs.db";
  PersistentStore(path).SetInt("STAGE", 0);
  ASSERT_TRUE(LeaveWriteInJournal(path, "STAGE", 1));
  fs::permissions(StoreJournal::PathFor(path), kReadOnly);
  // Another connection keeps the store's log open, so that SQLite can still
  // write the store in a folder that cannot be written.
  sqlite3* other = nullptr;
  sqlite3_open(path.c_str(), &other);
  // Opening a connection does not yet touch the file; this first read is what makes it open the
  // log.
  ASSERT_EQ(sqlite3_exec(other, "SELECT count(*) FROM kv", nullptr, nullptr, nullptr), SQLITE_OK);
  // Without write permission on the folder no entry in it can be renamed or removed, so the
  // read-only journal has to stay where it is.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
  // The count covers the whole process and may not start at zero, so only its growth is checked.
  const std::size_t lostBefore = LostStoreWrites();
  CaptureLogSink log;
  {
    BusyStoreWorker busy;  // the worker may override the folder's permissions
    ASSERT_TRUE(RunWithFilePermissionsEnforced([&] {
      PersistentStore store(path);
      EXPECT_TRUE(store.SetInt("STAGE", 5));
      EXPECT_EQ(store.GetInt("STAGE"), 5) << "a kept write is read back";
      // The 1 is the replayed write. The 5 lives in memory only, because committing it would let
      // SetInt's success be undone by the next replay.
      EXPECT_EQ(ValueInStoreFile(path, "STAGE"), 1)
          << "kept: the journal replayed at the next open would undo it";
    }));
  }
  // Given back before the last open, which needs to write in the folder, and before the temporary
  // folder is cleared away.
  fs::permissions(folder, fs::perms::owner_all);
  sqlite3_close(other);
  EXPECT_EQ(log.Count("nor moved aside"), 1) << ::testing::PrintToString(log.Texts());
  EXPECT_EQ(LostStoreWrites(), lostBefore + 1) << "the write is lost, and says so";
  EXPECT_EQ(PersistentStore(path).GetInt("STAGE"), 1);
}
