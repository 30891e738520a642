#pragma once
// Writing and reading the fields of a store's journal records (see
// StoreJournal): numbers in the machine's byte order, texts as a 4-byte
// length and their bytes. A journal is read back on the machine that wrote it.

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace JournalRecord {

template <typename T>
void Put(std::string& record, T value) {
  static_assert(std::is_trivially_copyable_v<T>);
  record.append(reinterpret_cast<const char*>(&value), sizeof value);
}

inline void PutText(std::string& record, std::string_view text) {
  Put(record, static_cast<std::uint32_t>(text.size()));
  record.append(text);
}

/// Reads a record's fields front to back; Ok() turns false for good at the
/// first field that does not fit, and every later field reads as zero or empty.
class Reader {
 public:
  explicit Reader(std::string_view record) : rest_(record) {}
  /// True while every field read so far was whole; with AtEnd, the record was read exactly.
  bool Ok() const { return ok_; }
  bool AtEnd() const { return rest_.empty(); }

  template <typename T>
  T Get() {
    static_assert(std::is_trivially_copyable_v<T>);
    T value{};
    const std::string_view bytes = Take(sizeof value);
    if (ok_) std::memcpy(&value, bytes.data(), sizeof value);
    return value;
  }
  std::string_view Text() { return Take(Get<std::uint32_t>()); }

 private:
  std::string_view Take(std::size_t size) {
    if (!ok_ || rest_.size() < size) {
      ok_ = false;
      return {};
    }
    const std::string_view taken = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return taken;
  }

  std::string_view rest_;
  bool ok_ = true;
};

}  // namespace JournalRecord
