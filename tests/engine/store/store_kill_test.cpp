// A child process writes to a store in a loop and is killed with SIGKILL at
// seeded points; after every kill the store must open and read as the state
// after some whole number of writes, no fewer than the child had confirmed.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "engine/log/log.h"
#include "engine/store/persistent_store.h"
#include "testing/kill_child.h"
#include "testing/temp_dir.h"

namespace {

// The writer goes round the slots k0, s0, k1, s1, ... k9, s9 in order; in
// round r it writes r to each int key and Text(r, i) to each string key. After
// m writes, slot j therefore holds round m / 20 + (j < m % 20).
constexpr int kKeys = 10;
constexpr int kSlots = 2 * kKeys;

std::string IntKey(int i) {
  return std::string("k") + std::to_string(i);
}
std::string TextKey(int i) {
  return std::string("s") + std::to_string(i);
}

/// Long enough to span several pages, so a torn write would show.
std::string Text(long round, int i) {
  if (round == 0) return "";
  std::string head = "round ";
  head.append(std::to_string(round)).append(" key ").append(std::to_string(i)).append(" ");
  std::string text = head;
  text.append(12000, static_cast<char>('a' + (round + i) % 26));
  return text.append(head);
}

/// Round held by each slot, or -1 for a string that is no Text of any round.
std::vector<long> ReadRounds(const PersistentStore& store) {
  std::vector<long> rounds;
  for (int i = 0; i < kKeys; ++i) {
    rounds.push_back(store.GetInt(IntKey(i)));
    const std::string text = store.GetString(TextKey(i));
    long round = text.empty() ? 0 : std::atol(text.c_str() + 6);
    rounds.push_back(text == Text(round, i) ? round : -1);
  }
  return rounds;
}

std::vector<long> RoundsAfter(long writes) {
  std::vector<long> rounds;
  for (int j = 0; j < kSlots; ++j) rounds.push_back(writes / kSlots + (j < writes % kSlots));
  return rounds;
}

/// The number of writes that leads to rounds, or -1 when none does.
long WritesFor(const std::vector<long>& rounds) {
  long first = rounds[0];
  long atFirst = 0;
  while (atFirst < kSlots && rounds[atFirst] == first) ++atFirst;
  long writes = first == 0 ? 0 : (first - 1) * kSlots + atFirst;
  return RoundsAfter(writes) == rounds ? writes : -1;
}

/// Child side: continues the sequence from the store's state, confirming each
/// committed write with one byte on ack. Never returns.
[[noreturn]] void WriteForever(const std::filesystem::path& path, int ack) {
  PersistentStore store(path);
  long writes = WritesFor(ReadRounds(store));
  if (!store.IsPersistent() || writes < 0) _exit(3);
  for (;; ++writes) {
    long round = writes / kSlots + 1;
    int slot = static_cast<int>(writes % kSlots);
    bool ok = slot % 2 == 0 ? store.SetInt(IntKey(slot / 2), static_cast<int>(round))
                            : store.SetString(TextKey(slot / 2), Text(round, slot / 2));
    if (!ok) _exit(4);
    ConfirmWrite(ack);
  }
}

}  // namespace

TEST(StoreKill, EveryKeyIsOldOrNewAfterKillsDuringWrites) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build cannot start a child process to kill";
#endif
  TempDir dir;
  const auto path = dir / "prefs.db";
  std::mt19937 random(20240501);
  std::uniform_int_distribution<int> acksBeforeKill(0, 40);
  CaptureLogSink log;
  long writes = 0;
  for (int kill = 0; kill < 100; ++kill) {
    SCOPED_TRACE(std::string("kill ") + std::to_string(kill));
    const int acks = acksBeforeKill(random);
    const KilledChild killed = KillChildAfterAcks(acks, [&](int ack) { WriteForever(path, ack); });
    ASSERT_TRUE(killed.confirmed) << "the writer stopped by itself, status " << killed.status;
    ASSERT_TRUE(WIFSIGNALED(killed.status));

    PersistentStore store(path);
    ASSERT_TRUE(store.IsPersistent());
    const long now = WritesFor(ReadRounds(store));
    ASSERT_GE(now, 0) << "a key holds a value no whole write left";
    ASSERT_GE(now, writes + acks) << "a confirmed write was lost";
    writes = now;
  }
  EXPECT_TRUE(log.Lines().empty()) << log.Texts()[0];
  EXPECT_TRUE(dir.Entries("prefs.db.broken-").empty());
}

namespace {

/// Child side: holds the write lock of the store file with a connection of
/// its own, as another process would, and sets "STAGE" to 1, 2, ... through
/// the store, confirming each write on ack. Never returns.
[[noreturn]] void WriteWhileLocked(const std::filesystem::path& path, int ack) {
  PersistentStore store(path);
  sqlite3* lock = nullptr;
  sqlite3_open(path.c_str(), &lock);
  if (sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(5);
  for (int stage = 1;; ++stage) {
    if (!store.SetInt("STAGE", stage)) _exit(4);
    ConfirmWrite(ack);
  }
}

}  // namespace

TEST(StoreKill, WritesKeptWhileTheFileIsLockedSurviveAKill) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build cannot start a child process to kill";
#endif
  TempDir dir;
  const auto path = dir / "prefs.db";
  PersistentStore(path).SetInt("STAGE", 0);
  CaptureLogSink log;
  for (const int acks : {1, 25}) {
    SCOPED_TRACE(std::string("acknowledged writes: ") + std::to_string(acks));
    const KilledChild killed =
        KillChildAfterAcks(acks, [&](int ack) { WriteWhileLocked(path, ack); });
    ASSERT_TRUE(killed.confirmed) << "the writer stopped by itself, status " << killed.status;
    EXPECT_GE(PersistentStore::ReadInts(path).values["STAGE"], acks) << "a reader beside it";
    EXPECT_GE(PersistentStore(path).GetInt("STAGE"), acks) << "the next open";
  }
  EXPECT_TRUE(log.Lines().empty()) << log.Texts()[0];
  EXPECT_TRUE(dir.Entries("prefs.db.broken-").empty());
}

TEST(StoreKill, AWriteOfManyMegabytesAndTheWritesAfterItSurviveAKill) {
#ifdef __EMSCRIPTEN__
  GTEST_SKIP() << "the browser build cannot start a child process to kill";
#endif
  TempDir dir;
  const auto path = dir / "prefs.db";
  PersistentStore(path).SetInt("before", 0);
  const std::string big(17u << 20, 'b');
  CaptureLogSink log;
  const KilledChild killed = KillChildAfterAcks(1, [&](int ack) {
    // The file stays locked, so every write lives in the journal alone.
    PersistentStore store(path);
    sqlite3* lock = nullptr;
    sqlite3_open(path.c_str(), &lock);
    if (sqlite3_exec(lock, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) _exit(5);
    if (!store.SetInt("before", 1) || !store.SetString("big", big) || !store.SetInt("after", 1))
      _exit(4);
    ConfirmWrite(ack);
    for (;;) pause();
  });
  ASSERT_TRUE(killed.confirmed) << "the writer stopped by itself, status " << killed.status;
  PersistentStore store(path);
  EXPECT_EQ(store.GetInt("before"), 1);
  EXPECT_EQ(store.GetString("big"), big);
  EXPECT_EQ(store.GetInt("after"), 1);
  EXPECT_TRUE(log.Lines().empty()) << log.Texts()[0];
}
