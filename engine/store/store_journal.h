#pragma once
// The append-only file in front of a store file ("<store file>-queued") that
// holds the store's writes not yet committed to SQLite. A write appended with
// Append is in the kernel once the call returns: the file is mapped into
// memory (its blocks taken at open), and a record is stored into its pages,
// which are the kernel's page cache. So it survives a kill of the process;
// only a power cut may drop the last ones, as with SQLite's WAL at
// synchronous=NORMAL. A plain write call per record was measured first: now
// and then it waited about a millisecond for the file system to note the
// file's change time.
//
// Layout: a 16-byte header (magic "FFQJ", format version, the moment the
// owner opened it), then records of [payload length][CRC-32][sequence]
// [payload], each record's sequence one past the one before. A record whose
// length or checksum does not hold (a write torn by a kill, or garbage) ends
// the journal: it and everything after it are dropped, silently (a kill in
// the middle of a write is no damage).
//
// Emptying costs no system call: the first record's head is cleared in its
// page, and the next record is written at the start again, over the old
// ones, whose sequence no longer follows it. So a write never waits for the
// file system to cut the file (a truncation can wait milliseconds for another
// file's flush). The kernel may still make a write wait now and then: the
// first store into a page that was written back since takes a page fault,
// and a journal that outgrows its mapping takes more blocks and maps again.
//
// One process owns a journal at a time: Open takes an exclusive flock and
// fails (Busy) while another holds it. A file that is not a journal (another
// magic) is moved aside with one log line; nothing is deleted. A journal that
// can be read but not written is opened read-only: its records are replayed,
// and once they are committed it is moved aside (".replayed-<time>"), so that
// it is never replayed again over what was written since.
//
// Threads: one thread at a time (the owner's lock).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class StoreJournal {
 public:
  /// The journal's path for a store file.
  static std::filesystem::path PathFor(const std::filesystem::path& storeFile);

  enum class Status {
    Opened,  ///< journal is ours (maybe not Mapped, then error says why); records hold what it had
    Busy,    ///< another process owns it
    Unusable,  ///< it cannot be made or written (error says why)
  };
  struct Opened {
    Status status = Status::Unusable;
    std::unique_ptr<StoreJournal> journal;
    std::vector<std::string> records;  ///< the payloads it held, oldest first
    std::string error;
    bool folderRefuses = false;  ///< Unusable: there is none, and its folder takes no new file
  };
  /// Opens or creates the journal of storeFile and reads what it holds; source
  /// starts its log lines ("store"). Logs a journal moved aside.
  static Opened Open(const std::filesystem::path& storeFile, const char* source);

  /// What a reader beside the owner finds in the journal of storeFile.
  struct Snapshot {
    bool found = false;                ///< a journal of ours is there
    std::vector<std::string> records;  ///< its whole records, oldest first
    std::string fingerprint;  ///< changes with every append and every round after an emptying
  };
  /// Reads the journal of storeFile without a lock and changes nothing.
  static Snapshot Read(const std::filesystem::path& storeFile);

  ~StoreJournal();
  StoreJournal(const StoreJournal&) = delete;
  StoreJournal& operator=(const StoreJournal&) = delete;

  /// Appends one record, with no system call unless the mapping must grow.
  /// False (with error) when it could not grow (the disk is full) or the
  /// payload is longer than a record's length can say (4 GiB).
  bool Append(std::string_view payload, std::string& error);
  /// True while it holds records (appended or read at open) not emptied since.
  bool HoldsRecords() const { return size_ > kHeaderSize; }
  /// Drops every record (the store has committed them all): the next one
  /// goes to the start. A journal that cannot be written is moved aside
  /// instead, with one log line. False (with error) when neither works:
  /// its records would be replayed again at the next open.
  bool Empty(std::string& error);
  const std::filesystem::path& Path() const { return path_; }
  /// False for a journal opened without room for its mapping (the disk is
  /// full) or that cannot be written: its store commits directly, and empties
  /// it once what it held is in.
  bool Mapped() const { return map_ != nullptr; }

  static constexpr std::size_t kHeaderSize = 16;

 private:
  StoreJournal(int fd, std::filesystem::path path, std::uint64_t size, std::string source,
               bool writable);
  /// Takes the file's first capacity bytes (rounded up to pages) on disk and maps them.
  bool Map(std::size_t capacity, std::string& error);
  /// Moves a journal that cannot be written out of the store's way (Empty).
  bool MoveAside(std::string& error);

  int fd_;
  std::filesystem::path path_;
  std::string source_;          // starts its log line
  std::uint64_t size_;          // bytes of the header and the records
  bool writable_;               // false: opened read-only, or its header could not be written
  bool movedAside_ = false;     // by Empty; path_ is no longer this file
  std::uint64_t sequence_ = 0;  // of the last record appended
  char* map_ = nullptr;         // the file's first capacity_ bytes
  std::size_t capacity_ = 0;
};
