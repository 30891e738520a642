#pragma once
// A component as T, by its concrete type, remembered: the first component of
// each concrete type pays one dynamic_cast (whose misses compare type names),
// later ones a look into a small table of recent answers by type, or else a
// binary search over the concrete types seen. Each thread keeps its own
// tables, so no lock is needed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <vector>

namespace component_cast_detail {
/// What a concrete type is as some T: the offset from the base, or -1 for not a T.
struct KnownType {
  const std::type_info* type;
  std::ptrdiff_t offset;
};
/// Entries of the recent answers per T (a power of two).
constexpr std::size_t kRecent = 16;
inline std::size_t RecentSlot(const std::type_info* type) {
  // type_info objects are a few words apart: the low bits say little.
  return (reinterpret_cast<std::uintptr_t>(type) >> 4) % kRecent;
}

/// The answer for c's concrete type from the full table, learnt on first sight.
template <class T, class Base>
KnownType Learn(Base* c, const std::type_info* type) {
  thread_local std::vector<KnownType> known;
  const auto before = [](const KnownType& k, const std::type_info* t) {
    return std::less<const std::type_info*>()(k.type, t);
  };
  auto at = std::lower_bound(known.begin(), known.end(), type, before);
  if (at != known.end() && at->type == type) return *at;
  T* t = dynamic_cast<T*>(c);
  const KnownType learnt{type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : -1};
  known.insert(at, learnt);
  return learnt;
}
}  // namespace component_cast_detail

/// c as a T, or null when it is none (as dynamic_cast<T*>(c)).
template <class T, class Base>
T* ComponentAs(Base* c) {
  using namespace component_cast_detail;
  // Zero-initialised plain data: reading it needs no thread-local set-up,
  // which the table in Learn does.
  thread_local KnownType recent[kRecent];
  const std::type_info* type = &typeid(*c);
  KnownType& slot = recent[RecentSlot(type)];
  if (slot.type != type) slot = Learn<T>(c, type);
  return slot.offset < 0 ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + slot.offset);
}
