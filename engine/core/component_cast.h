#pragma once
// A component as T, by its concrete type, remembered: the first component of
// each concrete type pays one dynamic_cast (whose misses compare type names),
// later ones a binary search over the concrete types seen. Each thread keeps
// its own table, so no lock is needed.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <typeinfo>
#include <vector>

namespace component_cast_detail {
/// What a concrete type is as some T: the offset from the base, or -1 for not a T.
struct KnownType {
  const std::type_info* type;
  std::ptrdiff_t offset;
};
}  // namespace component_cast_detail

/// c as a T, or null when it is none (as dynamic_cast<T*>(c)).
template <class T, class Base>
T* ComponentAs(Base* c) {
  using component_cast_detail::KnownType;
  thread_local std::vector<KnownType> known;
  const std::type_info* type = &typeid(*c);
  const auto before = [](const KnownType& k, const std::type_info* t) {
    return std::less<const std::type_info*>()(k.type, t);
  };
  auto at = std::lower_bound(known.begin(), known.end(), type, before);
  char* base = reinterpret_cast<char*>(c);
  if (at != known.end() && at->type == type)
    return at->offset < 0 ? nullptr : reinterpret_cast<T*>(base + at->offset);
  T* t = dynamic_cast<T*>(c);
  known.insert(at, {type, t ? reinterpret_cast<char*>(t) - base : -1});
  return t;
}
