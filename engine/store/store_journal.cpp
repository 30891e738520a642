#include "engine/store/store_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "engine/log/log.h"
#include "engine/store/broken_store_file.h"

namespace fs = std::filesystem;

namespace {

constexpr char kMagic[4] = {'F', 'F', 'Q', 'J'};
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kRecordHead = 16;  // length, checksum, sequence
// What the length field holds; a length past the file's end is garbage.
constexpr std::size_t kLongestPayload = std::numeric_limits<std::uint32_t>::max() - kRecordHead;
constexpr std::size_t kFirstCapacity = 64 << 10;  // bytes mapped at first

constexpr std::array<std::uint32_t, 256> MakeCrcTable() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[i] = c;
  }
  return table;
}
constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

/// Continues a CRC-32 (start with 0) over size bytes at data.
std::uint32_t Crc32(std::uint32_t crc, const char* data, std::size_t size) {
  crc = ~crc;
  for (std::size_t i = 0; i < size; ++i)
    crc = kCrcTable[(crc ^ static_cast<unsigned char>(data[i])) & 0xff] ^ (crc >> 8);
  return ~crc;
}

/// The checksum of a record: its length, sequence and payload.
std::uint32_t RecordCrc(const char* record, std::size_t payloadSize) {
  const std::uint32_t crc = Crc32(0, record, 4);
  return Crc32(crc, record + 8, 8 + payloadSize);
}

template <typename T>
T Load(const char* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
void Store(char* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

/// The header of a journal opened now.
std::array<char, StoreJournal::kHeaderSize> MakeHeader() {
  std::array<char, StoreJournal::kHeaderSize> header{};
  std::memcpy(header.data(), kMagic, sizeof kMagic);
  Store(header.data() + 4, kVersion);
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  Store(header.data() + 8, static_cast<std::uint64_t>(
                               std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
  return header;
}

/// True when bytes can be the start of a journal of ours (also a torn header).
bool LooksOurs(const std::string& bytes) {
  const std::size_t magic = std::min(bytes.size(), sizeof kMagic);
  if (std::memcmp(bytes.data(), kMagic, magic) != 0) return false;
  return bytes.size() < 8 || Load<std::uint32_t>(bytes.data() + 4) == kVersion;
}

/// What the whole records of a journal's bytes hold.
struct Parsed {
  std::vector<std::string> records;
  std::size_t end = 0;  // just past the last whole record
  std::uint64_t firstSequence = 0, lastSequence = 0;
};

/// The records from the header on, as long as each is whole and follows the
/// one before it in sequence. An emptied journal is written again from its
/// start, so records of an older round may follow the last one: their
/// sequence ends the journal as a torn record does.
Parsed ParseRecords(const std::string& bytes) {
  Parsed parsed;
  std::size_t at = StoreJournal::kHeaderSize;
  parsed.end = std::min(at, bytes.size());
  while (at <= bytes.size() && bytes.size() - at >= kRecordHead) {
    const auto size = Load<std::uint32_t>(bytes.data() + at);
    if (bytes.size() - at - kRecordHead < size) break;
    if (Load<std::uint32_t>(bytes.data() + at + 4) != RecordCrc(bytes.data() + at, size)) break;
    const auto sequence = Load<std::uint64_t>(bytes.data() + at + 8);
    if (!parsed.records.empty() && sequence != parsed.lastSequence + 1) break;
    if (parsed.records.empty()) parsed.firstSequence = sequence;
    parsed.lastSequence = sequence;
    parsed.records.emplace_back(bytes.data() + at + kRecordHead, size);
    at += kRecordHead + size;
    parsed.end = at;
  }
  return parsed;
}

/// The whole content of the open file fd; false on a read error.
bool ReadAll(int fd, std::string& bytes) {
  struct stat info {};
  if (fstat(fd, &info) != 0) return false;
  bytes.resize(static_cast<std::size_t>(info.st_size));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = pread(fd, bytes.data() + done, bytes.size() - done, done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return true;
}

/// True when fd is still the file at path (not one unlinked or replaced since it was opened).
bool StillAtPath(int fd, const fs::path& path) {
  struct stat open {
  }, named{};
  if (fstat(fd, &open) != 0 || stat(path.c_str(), &named) != 0) return false;
  return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

/// True for the errors of an open for writing of a file that may still be read.
bool RefusesWrites(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

bool WriteWhole(int fd, const char* data, std::size_t size, std::uint64_t offset) {
  while (size > 0) {
    const ssize_t wrote = pwrite(fd, data, size, static_cast<off_t>(offset));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    data += wrote;
    size -= static_cast<std::size_t>(wrote);
    offset += static_cast<std::uint64_t>(wrote);
  }
  return true;
}

}  // namespace

fs::path StoreJournal::PathFor(const fs::path& storeFile) {
  fs::path path = storeFile;
  path += "-queued";
  return path;
}

StoreJournal::Opened StoreJournal::Open(const fs::path& storeFile, const char* source) {
  Opened result;
  const fs::path path = PathFor(storeFile);
  for (int attempt = 0; attempt < 4; ++attempt) {
    bool writable = true;
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 && RefusesWrites(errno)) {
      // A journal that can be read but not written (its permissions, a
      // read-only mount) is still ours to replay, and to move aside once what
      // it holds is committed.
      result.error = std::strerror(errno);
      fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
      writable = false;
      result.folderRefuses = fd < 0 && errno == ENOENT;
    }
    if (fd < 0) {
      if (writable) result.error = std::strerror(errno);
      return result;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int error = errno;
      close(fd);
      result.status = error == EWOULDBLOCK ? Status::Busy : Status::Unusable;
      result.error = std::strerror(error);
      return result;
    }
    // The owner before us may have removed the file after we opened it.
    if (!StillAtPath(fd, path)) {
      close(fd);
      continue;
    }
    std::string bytes;
    if (!ReadAll(fd, bytes)) {
      result.error = std::strerror(errno);
      close(fd);
      return result;
    }
    if (!LooksOurs(bytes)) {
      // Moved while the lock is held: another process that found the same
      // file cannot move the fresh journal a third one has made meanwhile.
      const MoveAsideResult moved = MoveBrokenStoreAside(path);
      close(fd);
      if (!moved.moved) {
        result.error =
            path.string() + " is not a write journal and cannot be moved: " + moved.error;
        return result;
      }
      Debug::LogWarning(std::string(source) + ": " + path.string() +
                        " is not a write journal; moved it to " + moved.movedTo.string());
      continue;
    }
    Parsed parsed = ParseRecords(bytes);
    // A record cut short by a kill, or garbage behind the last whole one, was
    // never acknowledged: it is dropped without a word.
    const auto header = MakeHeader();
    const std::uint64_t size = std::max<std::uint64_t>(parsed.end, kHeaderSize);
    // What lies behind the last record (a torn one, older rounds) is cut off.
    if (writable) {
      const bool cut = bytes.size() <= size || ftruncate(fd, static_cast<off_t>(size)) == 0;
      if (!cut || !WriteWhole(fd, header.data(), header.size(), 0)) {
        result.error = std::strerror(errno);
        writable = false;
      }
    }
    std::unique_ptr<StoreJournal> journal(new StoreJournal(fd, path, size, source, writable));
    // A journal that cannot be mapped (the disk is full) or written takes no
    // appends, but is still ours to empty once what it holds is committed:
    // left as it is, it would be replayed at a later open over what was
    // written since without it.
    if (writable) journal->Map(std::max<std::size_t>(kFirstCapacity, 2 * size), result.error);
    result.journal = std::move(journal);
    result.journal->sequence_ = parsed.lastSequence;
    result.records = std::move(parsed.records);
    result.status = Status::Opened;
    return result;
  }
  result.error = "it keeps changing while it is opened";
  return result;
}

StoreJournal::Snapshot StoreJournal::Read(const fs::path& storeFile) {
  Snapshot snapshot;
  const int fd = open(PathFor(storeFile).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return snapshot;
  std::string bytes;
  const bool read = ReadAll(fd, bytes);
  close(fd);
  if (!read || bytes.size() < kHeaderSize || !LooksOurs(bytes)) return snapshot;
  Parsed parsed = ParseRecords(bytes);
  snapshot.found = true;
  snapshot.records = std::move(parsed.records);
  snapshot.fingerprint = bytes.substr(0, kHeaderSize) + std::to_string(parsed.firstSequence) + "-" +
                         std::to_string(parsed.lastSequence);
  return snapshot;
}

StoreJournal::StoreJournal(int fd, fs::path path, std::uint64_t size, std::string source,
                           bool writable)
    : fd_(fd),
      path_(std::move(path)),
      source_(std::move(source)),
      size_(size),
      writable_(writable) {}

StoreJournal::~StoreJournal() {
  if (map_ != nullptr) munmap(map_, capacity_);
  // Removed while the lock is held: a process that opened the file before
  // sees that it is gone once it gets the lock, and opens a new one. One
  // that holds records keeps them and no more. One moved aside is no longer
  // at its path, where another process may have made a fresh journal.
  if (!movedAside_ && !HoldsRecords()) {
    unlink(path_.c_str());
  } else if (!movedAside_ && writable_) {
    [[maybe_unused]] const int cut = ftruncate(fd_, static_cast<off_t>(size_));
  }
  close(fd_);
}

bool StoreJournal::Map(std::size_t capacity, std::string& error) {
  const long page = sysconf(_SC_PAGESIZE);
  capacity = (capacity + page - 1) / page * page;
  // The blocks are taken now: a write into the mapping never meets a full
  // disk (which would end the process with SIGBUS) and never waits for the
  // file system to find room.
  if (const int failed = posix_fallocate(fd_, 0, static_cast<off_t>(capacity)); failed != 0) {
    error = std::strerror(failed);
    return false;
  }
  void* mapped = mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, 0);
  if (mapped == MAP_FAILED) {
    error = std::strerror(errno);
    return false;
  }
  if (map_ != nullptr) munmap(map_, capacity_);
  map_ = static_cast<char*>(mapped);
  capacity_ = capacity;
  return true;
}

bool StoreJournal::Append(std::string_view payload, std::string& error) {
  if (payload.size() > kLongestPayload) {
    error = "a write of " + std::to_string(payload.size()) + " bytes is longer than a record";
    return false;
  }
  const std::size_t length = kRecordHead + payload.size();
  if (size_ + length > capacity_ && !Map(static_cast<std::size_t>(2 * (size_ + length)), error))
    return false;
  // Written into the file's pages in place: a store to memory, no system
  // call, in the kernel's page cache at once. A record cut short by a kill
  // fails its checksum.
  char* record = map_ + size_;
  Store(record, static_cast<std::uint32_t>(payload.size()));
  Store(record + 8, sequence_ + 1);
  std::memcpy(record + kRecordHead, payload.data(), payload.size());
  Store(record + 4, RecordCrc(record, payload.size()));
  size_ += length;
  ++sequence_;
  return true;
}

bool StoreJournal::Empty(std::string& error) {
  // The first record's head is cleared in the page: a replay after a kill
  // that comes before the next append finds nothing, instead of reading the
  // committed round again over what was written since without the journal
  // (a store that lost its journal commits directly) or by another process.
  if (HoldsRecords()) {
    if (map_ != nullptr) {
      std::memset(map_ + kHeaderSize, 0, kRecordHead);
    } else if (writable_) {
      const std::array<char, kRecordHead> cleared{};
      if (!WriteWhole(fd_, cleared.data(), cleared.size(), kHeaderSize)) {
        error = path_.string() + " cannot be emptied: " + std::strerror(errno);
        return false;
      }
    } else if (!MoveAside(error)) {
      return false;
    }
  }
  size_ = kHeaderSize;
  return true;
}

bool StoreJournal::MoveAside(std::string& error) {
  const MoveAsideResult moved = MoveBrokenStoreAside(path_, "replayed");
  if (!moved.moved) {
    error = "its write journal " + path_.string() + " cannot be written, nor moved aside (" +
            moved.error + "), and would be replayed again at its next open";
    return false;
  }
  movedAside_ = true;
  Debug::Log(source_ + ": the write journal " + path_.string() +
             " cannot be written; what it held is committed, and it is moved to " +
             moved.movedTo.string());
  return true;
}
