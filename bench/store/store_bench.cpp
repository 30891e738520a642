// Write latency of the persistent store beside a bare SQLite insert on the
// same file system. Each iteration is timed on its own; the median and 99th
// percentile are reported as counters (microseconds).

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/persistent_store.h"
#include "engine/store/player_prefs.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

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

/// Collects per-iteration times and reports them.
class Latencies {
 public:
  explicit Latencies(benchmark::State& state) : state_(state) {
    samples_.reserve(static_cast<std::size_t>(state.max_iterations));
  }
  template <typename Work>
  void Time(Work work) {
    auto start = Clock::now();
    work();
    double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state_.SetIterationTime(seconds);
    samples_.push_back(seconds);
  }
  ~Latencies() {
    if (samples_.empty()) return;
    std::sort(samples_.begin(), samples_.end());
    auto at = [&](double q) {
      std::size_t index = static_cast<std::size_t>(q * static_cast<double>(samples_.size() - 1));
      return samples_[index] * 1e6;
    };
    state_.counters["median_us"] = at(0.5);
    state_.counters["p99_us"] = at(0.99);
  }

 private:
  benchmark::State& state_;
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

void StoreSetInt(benchmark::State& state) {
  BenchDir dir;
  PersistentStore store(dir / "prefs.db");
  Latencies latencies(state);
  int i = 0;
  for (auto _ : state) {
    latencies.Time([&] { store.SetInt(Keys()[i % Keys().size()], i); });
    ++i;
  }
}

void StoreSetString(benchmark::State& state) {
  BenchDir dir;
  PersistentStore store(dir / "prefs.db");
  const std::string value = "12/31/2024 11:59:59 PM";
  Latencies latencies(state);
  int i = 0;
  for (auto _ : state) {
    latencies.Time([&] { store.SetString(Keys()[i % Keys().size()], value); });
    ++i;
  }
}

void StoreGetInt(benchmark::State& state) {
  BenchDir dir;
  PersistentStore store(dir / "prefs.db");
  for (const std::string& key : Keys()) store.SetInt(key, 7);
  Latencies latencies(state);
  int i = 0;
  for (auto _ : state) {
    latencies.Time([&] { benchmark::DoNotOptimize(store.GetInt(Keys()[i % Keys().size()])); });
    ++i;
  }
}

void PlayerPrefsSetInt(benchmark::State& state) {
  BenchDir dir;
  PlayerPrefs::Open(dir / "prefs.db");
  Latencies latencies(state);
  int i = 0;
  for (auto _ : state) {
    latencies.Time([&] { PlayerPrefs::SetInt(Keys()[i % Keys().size()], i); });
    ++i;
  }
  PlayerPrefs::Close();
}

/// The baseline: one prepared INSERT OR REPLACE in its own transaction, on a
/// WAL database with the same synchronous setting as the store.
void RawSqliteInsert(benchmark::State& state) {
  BenchDir dir;
  sqlite3* db = nullptr;
  if (sqlite3_open((dir / "raw.db").c_str(), &db) != SQLITE_OK) {
    state.SkipWithError("cannot open raw.db");
    return;
  }
  sqlite3_exec(db,
               "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
               "CREATE TABLE kv(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID;",
               nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES (?1, ?2)", -1, &insert,
                     nullptr);
  Latencies latencies(state);
  int i = 0;
  for (auto _ : state) {
    const std::string& key = Keys()[i % Keys().size()];
    latencies.Time([&] {
      sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
      sqlite3_bind_text(insert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
      sqlite3_bind_int(insert, 2, i);
      sqlite3_step(insert);
      sqlite3_reset(insert);
      sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    ++i;
  }
  sqlite3_finalize(insert);
  sqlite3_close(db);
}

}  // namespace

BENCHMARK(StoreSetInt)->UseManualTime();
BENCHMARK(StoreSetString)->UseManualTime();
BENCHMARK(StoreGetInt)->UseManualTime();
BENCHMARK(PlayerPrefsSetInt)->UseManualTime();
BENCHMARK(RawSqliteInsert)->UseManualTime();

BENCHMARK_MAIN();
