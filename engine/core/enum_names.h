#pragma once
// A fixed table of an enum's values and the names they go by in log lines,
// files and command lines, read both ways.
//
//   constexpr auto kNames = MakeEnumNames<Colour>({{Colour::Red, "red"}, {Colour::Blue, "blue"}});
//   kNames.Name(Colour::Red);          // "red"
//   kNames.Parse("blue");              // Colour::Blue
//
// Threads: a constexpr table; any thread may read it.

#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

template <class E, std::size_t N>
class EnumNames {
 public:
  using Entry = std::pair<E, std::string_view>;

  constexpr explicit EnumNames(const std::array<Entry, N>& entries) : entries_(entries) {}

  /// The value's name, or fallback when the table does not list it.
  constexpr std::string_view Name(E value, std::string_view fallback = "") const {
    for (const auto& [entry, name] : entries_)
      if (entry == value) return name;
    return fallback;
  }

  /// The value with exactly this name, or nothing.
  constexpr std::optional<E> Parse(std::string_view name) const {
    for (const auto& [entry, text] : entries_)
      if (text == name) return entry;
    return std::nullopt;
  }

  /// The value whose name matches in any letter case, or nothing.
  std::optional<E> ParseIgnoringCase(std::string_view name) const {
    for (const auto& [entry, text] : entries_)
      if (EqualIgnoringCase(text, name)) return entry;
    return std::nullopt;
  }

  constexpr const std::array<Entry, N>& Entries() const { return entries_; }

 private:
  static bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(a[i])) !=
          std::tolower(static_cast<unsigned char>(b[i])))
        return false;
    return true;
  }

  std::array<Entry, N> entries_;
};

/// Builds the table from a braced list of {value, name} pairs.
template <class E, std::size_t N>
constexpr EnumNames<E, N> MakeEnumNames(const std::pair<E, std::string_view> (&entries)[N]) {
  std::array<std::pair<E, std::string_view>, N> table{};
  for (std::size_t i = 0; i < N; ++i) table[i] = entries[i];
  return EnumNames<E, N>(table);
}
