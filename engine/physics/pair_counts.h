#pragma once
// Internal to engine/physics: how many fixture pairs touch, per pair key. A
// sorted vector rather than a hash map: a contact that begins or ends adds or
// drops a key, and the vector keeps its storage, so that this allocates only
// when more pairs touch at once than ever before.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

class PairCounts {
 public:
  /// Adds delta to the key's count and returns the new count; a count that
  /// falls to 0 or below drops the key.
  int Add(std::uint64_t key, int delta) {
    auto it = std::lower_bound(items_.begin(), items_.end(), key,
                               [](const Item& item, std::uint64_t k) { return item.first < k; });
    if (it == items_.end() || it->first != key) it = items_.insert(it, {key, 0});
    const int count = it->second += delta;
    if (count <= 0) items_.erase(it);
    return count;
  }

 private:
  using Item = std::pair<std::uint64_t, int>;
  std::vector<Item> items_;
};
