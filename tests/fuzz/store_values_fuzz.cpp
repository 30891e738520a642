// The persistent store's values as the game and the SDK read them back: a
// store file whose keys hold any SQLite value (integers past int, reals,
// text of any bytes, blobs), as another program or a broken disk may leave.
//
// Input: records of [key byte][type byte][length byte][length payload bytes].
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/autoplay/recording.h"
#include "engine/log/log.h"
#include "engine/store/player_prefs.h"
#include "sdk/ads/freeze_ads.h"

namespace {

const char* const kKeys[] = {"STAGE",    "EVENTSTAGE", "JUMPCOUNT", "DEATHCOUNT",
                             "CLEAR",    "ENTERHELL",  "NOADS",     "Brindlo_FreezeAds_TimeStamp",
                             "something"};

// On tmpfs where there is one: the target opens a store file per input.
std::filesystem::path Folder() {
  std::error_code error;
  if (std::filesystem::is_directory("/dev/shm", error)) return "/dev/shm";
  return std::filesystem::temp_directory_path();
}

std::filesystem::path StoreFile() {
  static const std::filesystem::path file =
      Folder() / ("fishfling-fuzz-store-" + std::to_string(getpid()) + ".sqlite");
  return file;
}

void RemoveStore() {
  for (const char* suffix : {"", "-wal", "-shm", "-journal"})
    std::filesystem::remove(StoreFile().string() + suffix);
}

// The bytes of an empty store as the program makes it, made once.
const std::string& EmptyStore() {
  static const std::string bytes = [] {
    RemoveStore();
    PlayerPrefs::Open(StoreFile());
    PlayerPrefs::Close();
    std::ifstream in(StoreFile(), std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    RemoveStore();
    return all.str();
  }();
  return bytes;
}

// An empty store with the fuzzed rows written into it, in one transaction.
bool WriteRows(const std::uint8_t* data, std::size_t size) {
  std::ofstream(StoreFile(), std::ios::binary) << EmptyStore();
  sqlite3* db = nullptr;
  if (sqlite3_open(StoreFile().c_str(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO kv(key, value) VALUES (?1, ?2)", -1, &insert,
                     nullptr);
  for (std::size_t at = 0; insert && at + 3 <= size;) {
    const char* key = kKeys[data[at] % std::size(kKeys)];
    const int type = data[at + 1] % 4;
    const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
    const std::uint8_t* payload = data + at + 3;
    at += 3 + length;
    sqlite3_bind_text(insert, 1, key, -1, SQLITE_STATIC);
    if (type == 0) {
      std::int64_t number = 0;
      std::memcpy(&number, payload, std::min<std::size_t>(length, sizeof number));
      sqlite3_bind_int64(insert, 2, number);
    } else if (type == 1) {
      double number = 0;
      std::memcpy(&number, payload, std::min<std::size_t>(length, sizeof number));
      sqlite3_bind_double(insert, 2, number);
    } else if (type == 2) {
      sqlite3_bind_text(insert, 2, reinterpret_cast<const char*>(payload), static_cast<int>(length),
                        SQLITE_TRANSIENT);
    } else {
      sqlite3_bind_blob(insert, 2, payload, static_cast<int>(length), SQLITE_TRANSIENT);
    }
    sqlite3_step(insert);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (Debug::SetStderr(false), true);
  (void)quiet;
  EmptyStore();
  RemoveStore();
  if (WriteRows(data, size)) {
    PlayerPrefs::Open(StoreFile());
    for (const char* key : kKeys) {
      PlayerPrefs::GetInt(key, 0);
      PlayerPrefs::GetString(key, "");
    }
    StoredProgress();
    Brindlo::FreezeAds::isFrozen();
    PlayerPrefs::Close();
  }
  RemoveStore();
  return 0;
}
