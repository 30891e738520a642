#pragma once
// Reading a store file from beside its writer (another process, or this one
// once its worker is idle) together with what the writer's journal holds.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/store/store_journal.h"

/// What readFile() returns for the file at storeFile, with the journal's
/// records added by fold(result, records) when the result is ok (a Result
/// has a bool `ok`). The writer may commit journaled writes and empty its
/// journal between the two reads: the file is read between two looks at the
/// journal, and read again (a few times at most) when the journal changed
/// meanwhile.
template <typename Result, typename ReadFile, typename Fold>
Result ReadBesideJournal(const std::filesystem::path& storeFile, ReadFile readFile, Fold fold) {
  constexpr int kTries = 5;
  Result result;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    const StoreJournal::Snapshot before = StoreJournal::Read(storeFile);
    result = readFile();
    const StoreJournal::Snapshot after = StoreJournal::Read(storeFile);
    if (!result.ok) return result;
    if (after.fingerprint != before.fingerprint && attempt < kTries) continue;
    fold(result, after.records);
    return result;
  }
  return result;
}

/// Appends to rows (which holds the file's rows, sorted by their `id`) the
/// journaled rows that the file does not hold yet: decode(record) gives a
/// record's row or nothing, same(stored, journaled) tells the row a replay
/// would find already stored under its id.
template <typename Row, typename Decode, typename Same>
void AddJournaledRows(const std::vector<std::string>& records, std::vector<Row>& rows,
                      Decode decode, Same same) {
  const std::size_t inFile = rows.size();
  for (const std::string& record : records) {
    std::optional<Row> row = decode(record);
    if (!row) continue;
    const auto end = rows.begin() + static_cast<std::ptrdiff_t>(inFile);
    const auto found =
        std::lower_bound(rows.begin(), end, row->id,
                         [](const Row& stored, std::int64_t id) { return stored.id < id; });
    if (found != end && same(*found, *row)) continue;
    rows.push_back(std::move(*row));
  }
}
