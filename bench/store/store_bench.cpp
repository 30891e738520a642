// Write latency of the stores beside bare SQLite in the same run (and the
// latency of reads, alone and beside writes). Each
// benchmark makes 20,000 writes and times each one on its own; counters give
// the median, 99th percentile, maximum and writes over 1 ms, and `ratio` the
// store's median over that of 20,000 bare SQLite writes made just before
// (bare SQLite: a prepared INSERT OR REPLACE in its own transaction on a WAL
// database at synchronous=NORMAL with SQLite's automatic checkpoints), whose
// figures are the raw_ counters.

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/store/persistent_store.h"
#include "engine/store/player_prefs.h"
#include "engine/store/store_worker.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
constexpr int kWrites = 20000;

/// A fresh folder under the temp folder, removed at the end of a benchmark.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (fs::temp_directory_path() / "fishfling-bench-store-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~BenchDir() {
    std::error_code error;
    fs::remove_all(path_, error);
  }
  fs::path operator/(const std::string& name) const { return path_ / name; }

 private:
  fs::path path_;
};

/// Per-write times of one kind of write.
class Latencies {
 public:
  Latencies() { samples_.reserve(kWrites); }
  template <typename Work>
  double Time(Work work) {
    auto start = Clock::now();
    work();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    samples_.push_back(seconds);
    return seconds;
  }
  /// Microseconds at quantile q (0.5 median, 1 the maximum).
  double At(double q) {
    std::sort(samples_.begin(), samples_.end());
    if (samples_.empty()) return 0;
    auto index = static_cast<std::size_t>(q * static_cast<double>(samples_.size() - 1));
    return samples_[index] * 1e6;
  }
  void Report(benchmark::State& state, const std::string& prefix) {
    state.counters[prefix + "median_us"] = At(0.5);
    state.counters[prefix + "p99_us"] = At(0.99);
    state.counters[prefix + "max_us"] = At(1.0);
    state.counters[prefix + "over_1ms"] = static_cast<double>(
        std::count_if(samples_.begin(), samples_.end(), [](double s) { return s > 1e-3; }));
  }

 private:
  std::vector<double> samples_;
};

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> made;
    for (int i = 0; i < 64; ++i) made.push_back(std::string("KEY") + std::to_string(i));
    return made;
  }();
  return keys;
}

/// Bare SQLite doing the store's work: the limit the store is held against.
class RawSqlite {
 public:
  explicit RawSqlite(const fs::path& path) {
    sqlite3_open(path.c_str(), &db_);
    sqlite3_exec(db_,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;",
                 nullptr, nullptr, nullptr);
    sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO kv(key, value) VALUES (?1, ?2)", -1, &insert_,
                       nullptr);
    sqlite3_prepare_v2(db_, "SELECT value FROM kv WHERE key = ?1", -1, &select_, nullptr);
  }
  ~RawSqlite() {
    sqlite3_finalize(insert_);
    sqlite3_finalize(select_);
    sqlite3_close(db_);
  }
  int Read(const std::string& key) {
    sqlite3_bind_text(select_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    const int value = sqlite3_step(select_) == SQLITE_ROW ? sqlite3_column_int(select_, 0) : 0;
    sqlite3_reset(select_);
    return value;
  }
  void Write(const std::string& key, int value) {
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_bind_text(insert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(insert_, 2, value);
    sqlite3_step(insert_);
    sqlite3_reset(insert_);
    sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  }

 private:
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
};

/// Untimed pauses between bursts of writes, as a game makes them: each
/// longer than a store's checkpoint waits for.
struct Pauses {
  int every = 0;  // writes between pauses (0: none)
  std::chrono::milliseconds length{150};
  void After(int writes) const {
    if (every > 0 && writes % every == 0) std::this_thread::sleep_for(length);
  }
};

/// Makes kWrites bare SQLite writes, then kWrites calls of write, and
/// reports both and their ratio. One after the other, so that bare SQLite's
/// own checkpoints (disk flushes) do not fall among the store's writes.
template <typename Write>
void AgainstRawSqlite(benchmark::State& state, Write write, Pauses pauses = {}) {
  BenchDir dir;
  Latencies ours, bare;
  {
    RawSqlite raw(dir / "raw.db");
    for (int i = 0; i < kWrites; ++i) {
      bare.Time([&] { raw.Write(Keys()[i % Keys().size()], i); });
      pauses.After(i + 1);
    }
  }
  int i = 0;
  for (auto _ : state) {
    const std::string& key = Keys()[i % Keys().size()];
    state.SetIterationTime(ours.Time([&] { write(key, i); }));
    ++i;
    state.PauseTiming();
    pauses.After(i);
    state.ResumeTiming();
  }
  ours.Report(state, "");
  bare.Report(state, "raw_");
  state.counters["ratio"] = ours.At(0.5) / std::max(bare.At(0.5), 1e-3);
}

void StoreSetInt(benchmark::State& state) {
  BenchDir dir;
  PersistentStore store(dir / "prefs.db");
  AgainstRawSqlite(state, [&](const std::string& key, int i) { store.SetInt(key, i); });
}

void StoreSetString(benchmark::State& state) {
  BenchDir dir;
  PersistentStore store(dir / "prefs.db");
  const std::string value = "12/31/2024 11:59:59 PM";
  AgainstRawSqlite(state, [&](const std::string& key, int) { store.SetString(key, value); });
}

/// The same writes in bursts of 1,000 with a pause after each: the store's
/// log is checkpointed and started over in the pauses, as in a game.
void StoreSetIntInBursts(benchmark::State& state) {
  BenchDir dir;
  PersistentStore store(dir / "prefs.db");
  AgainstRawSqlite(
      state, [&](const std::string& key, int i) { store.SetInt(key, i); }, Pauses{.every = 1000});
}

void PlayerPrefsSetInt(benchmark::State& state) {
  BenchDir dir;
  PlayerPrefs::Open(dir / "prefs.db");
  AgainstRawSqlite(state, [](const std::string& key, int i) { PlayerPrefs::SetInt(key, i); });
  PlayerPrefs::Close();
}

/// Writes while another connection holds the file's write lock: they are kept
/// in memory at once, never waiting for the lock; saved once it is released.
void StoreSetIntWhileLocked(benchmark::State& state) {
  BenchDir dir;
  PersistentStore store(dir / "prefs.db");
  store.SetInt("STAGE", 0);
  sqlite3* other = nullptr;
  sqlite3_open((dir / "prefs.db").c_str(), &other);
  sqlite3_busy_timeout(other, 10000);  // the store's worker may hold the lock for a moment
  sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO kv VALUES ('other', 1);", nullptr,
               nullptr, nullptr);
  AgainstRawSqlite(state, [&](const std::string& key, int i) { store.SetInt(key, i); });
  sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  StoreWorker::WaitIdle();
  if (store.GetInt(Keys()[(kWrites - 1) % Keys().size()]) != kWrites - 1) {
    state.SkipWithError("a kept write was not saved");
  }
}

void StoreGetInt(benchmark::State& state) {
  BenchDir dir;
  PersistentStore store(dir / "prefs.db");
  for (const std::string& key : Keys()) store.SetInt(key, 7);
  Latencies latencies;
  int i = 0;
  for (auto _ : state) {
    state.SetIterationTime(
        latencies.Time([&] { benchmark::DoNotOptimize(store.GetInt(Keys()[i % Keys().size()])); }));
    ++i;
  }
  latencies.Report(state, "");
}

/// Reads of keys that no write waits for, each after an untimed write of
/// another key, so that the store's worker commits while the reads go on;
/// `ratio` is their median over that of bare SQLite doing the same reads and
/// writes on one connection (the raw_ counters).
void StoreGetIntBesideWrites(benchmark::State& state) {
  BenchDir dir;
  const auto writeKey = [](int i) { return "W" + Keys()[i % Keys().size()]; };
  Latencies ours, bare;
  {
    RawSqlite raw(dir / "raw.db");
    for (const std::string& key : Keys()) raw.Write(key, 7);
    for (int i = 0; i < kWrites; ++i) {
      raw.Write(writeKey(i), i);
      bare.Time([&] { benchmark::DoNotOptimize(raw.Read(Keys()[i % Keys().size()])); });
    }
  }
  PersistentStore store(dir / "prefs.db");
  for (const std::string& key : Keys()) store.SetInt(key, 7);
  StoreWorker::WaitIdle();
  int i = 0;
  for (auto _ : state) {
    state.PauseTiming();
    store.SetInt(writeKey(i), i);
    state.ResumeTiming();
    state.SetIterationTime(
        ours.Time([&] { benchmark::DoNotOptimize(store.GetInt(Keys()[i % Keys().size()])); }));
    ++i;
  }
  ours.Report(state, "");
  bare.Report(state, "raw_");
  state.counters["ratio"] = ours.At(0.5) / std::max(bare.At(0.5), 1e-3);
}

/// The host's own noise: the same number of timed slices of pure computation,
/// each about as long as a store write. Its maximum is what preemption by
/// other processes adds to any timed slice on this machine.
void HostNoiseFloor(benchmark::State& state) {
  Latencies latencies;
  std::uint64_t hash = 1469598103934665603ull;
  for (auto _ : state) {
    state.SetIterationTime(latencies.Time([&] {
      for (int k = 0; k < 20000; ++k)
        hash = (hash ^ static_cast<std::uint64_t>(k)) * 1099511628211ull;
      benchmark::DoNotOptimize(hash);
    }));
  }
  latencies.Report(state, "");
}

}  // namespace

BENCHMARK(StoreSetInt)->UseManualTime()->Iterations(kWrites);
BENCHMARK(StoreSetString)->UseManualTime()->Iterations(kWrites);
BENCHMARK(StoreSetIntInBursts)->UseManualTime()->Iterations(kWrites);
BENCHMARK(PlayerPrefsSetInt)->UseManualTime()->Iterations(kWrites);
BENCHMARK(StoreSetIntWhileLocked)->UseManualTime()->Iterations(kWrites);
BENCHMARK(StoreGetInt)->UseManualTime()->Iterations(kWrites);
BENCHMARK(StoreGetIntBesideWrites)->UseManualTime()->Iterations(kWrites);
BENCHMARK(HostNoiseFloor)->UseManualTime()->Iterations(kWrites);

BENCHMARK_MAIN();
