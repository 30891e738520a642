/*
 * Renames a store file, then its SQLite companions, to a name stamped with the UTC time. The stamp
 * is taken once and tried bare, then with a rising number, until a name is free or the attempts
 * run out. The main file goes first, and its rename alone decides the result.
 */
#include "engine/store/broken_store_file.h"

#include <fcntl.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

fs::path WithSuffix(const fs::path& path, const std::string& suffix) {
  fs::path result = path;
  // Appends to the file name itself, where /= would start a new path component: store.db becomes
  // store.db-wal.
  result += suffix;
  return result;
}

bool Exists(const fs::path& path) {
  std::error_code error;
  // The link itself is looked at, so a dangling symlink counts as taken, and so does a path whose
  // status cannot be read.
  return fs::symlink_status(path, error).type() != fs::file_type::not_found;
}

/// rename() that fails with EEXIST instead of replacing an existing target.
int RenameNoReplace(const fs::path& from, const fs::path& to) {
#ifdef RENAME_NOREPLACE
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
  // File systems without RENAME_NOREPLACE: check first; only this process
  // names files after its own store, so the window is harmless.
  if (Exists(to)) return EEXIST;
  return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool CompanionsFree(const fs::path& target) {
  return !Exists(WithSuffix(target, "-wal")) && !Exists(WithSuffix(target, "-shm"));
}

}  // namespace

MoveAsideResult MoveBrokenStoreAside(const fs::path& path, std::string_view mark) {
  MoveAsideResult result;
  const fs::path base = WithSuffix(path, "." + std::string(mark) + "-" + UtcStamp());
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    fs::path target =
        attempt == 1 ? base : WithSuffix(base, std::string(1, '-').append(std::to_string(attempt)));
    // A name is skipped when either companion name is taken, since the main file could move there
    // but its log could not follow.
    if (!CompanionsFree(target)) continue;
    int error = RenameNoReplace(path, target);
    if (error == EEXIST) continue;
    if (error != 0) {
      result.error = std::strerror(error);
      return result;
    }
    result.moved = true;
    result.movedTo = target;
    for (const char* companion : {"-wal", "-shm"}) {
      fs::path from = WithSuffix(path, companion);
      if (Exists(from)) RenameNoReplace(from, WithSuffix(target, companion));
    }
    return result;
  }
  result.error = "no free name for it";
  return result;
}
