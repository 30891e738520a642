/*
 * Reads a JSON text in one forward pass with a single cursor, at_, which each method moves past
 * what it has accepted. ReadValue picks a reader by the first character; ReadObject and ReadArray
 * call ReadValue again for what they hold, and Nested counts the depth around them. A false return
 * goes straight up to QuickJsonRead, which drops the half-built value. Nothing moves the cursor
 * back, so a reader that has failed cannot go on.
 */
#include "engine/resources/quick_json_reader.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

namespace {

#if defined(__cpp_lib_to_chars)
constexpr bool kFromCharsReadsFractions = true;
#else
constexpr bool kFromCharsReadsFractions = false;
#endif

// Points into the caller's text and stop flag without copying them, so both must outlive the
// reader.
class QuickJsonReader {
 public:
  QuickJsonReader(std::string_view text, int maxDepth, const std::atomic<bool>* stop)
      : at_(text.data()), end_(text.data() + text.size()), depthLeft_(maxDepth), stop_(stop) {}

  bool ReadDocument(nlohmann::json& out) {
    SkipSpace();
    if (!ReadValue(out)) return false;
    SkipSpace();
    // Text left after the value is an error: "1 2" reads 1, stops at the 2 and fails.
    return at_ == end_;
  }

 private:
  void SkipSpace() {
    while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
  }

  bool Stopped() const { return stop_ && stop_->load(std::memory_order_relaxed); }

  bool Take(char c) {
    if (at_ == end_ || *at_ != c) return false;
    ++at_;
    return true;
  }

  bool TakeWord(std::string_view word) {
    if (static_cast<std::size_t>(end_ - at_) < word.size()) return false;
    if (std::string_view(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  bool ReadValue(nlohmann::json& out) {
    if (at_ == end_) return false;
    switch (*at_) {
      case '{':
        return Nested(&QuickJsonReader::ReadObject, out);
      case '[':
        return Nested(&QuickJsonReader::ReadArray, out);
      case '"': {
        std::string s;
        if (!ReadString(s)) return false;
        out = std::move(s);
        return true;
      }
      case 't':
        out = true;
        return TakeWord("true");
      case 'f':
        out = false;
        return TakeWord("false");
      case 'n':
        out = nullptr;
        return TakeWord("null");
      default:
        // Any unexpected character ends up here too: ReadNumber fails on it for want of a digit.
        return ReadNumber(out);
    }
  }

  // depthLeft_ is the number of containers that may still be opened inside one another. With
  // maxDepth 2, [[1]] is read and [[[1]]] fails at the third bracket; giving the level back
  // afterwards lets [[],[]] pass, as siblings do not add up.
  bool Nested(bool (QuickJsonReader::*read)(nlohmann::json&), nlohmann::json& out) {
    if (depthLeft_ == 0) return false;
    --depthLeft_;
    const bool ok = (this->*read)(out);
    ++depthLeft_;
    return ok;
  }

  bool ReadObject(nlohmann::json& out) {
    ++at_;  // '{'
    out = nlohmann::json::object();
    auto& members = out.get_ref<nlohmann::json::object_t&>();
    SkipSpace();
    if (Take('}')) return true;
    for (;;) {
      if (Stopped()) return false;
      SkipSpace();
      std::string key;
      if (at_ == end_ || *at_ != '"' || !ReadString(key)) return false;
      SkipSpace();
      if (!Take(':')) return false;
      SkipSpace();
      nlohmann::json value;
      if (!ReadValue(value)) return false;
      // A repeated key keeps its last value, as the full parser does.
      members.insert_or_assign(std::move(key), std::move(value));
      SkipSpace();
      if (Take('}')) return true;
      if (!Take(',')) return false;
    }
  }

  bool ReadArray(nlohmann::json& out) {
    ++at_;  // '['
    out = nlohmann::json::array();
    auto& items = out.get_ref<nlohmann::json::array_t&>();
    SkipSpace();
    if (Take(']')) return true;
    for (;;) {
      if (Stopped()) return false;
      SkipSpace();
      // The item is read in place. The reference stays valid because nested reads grow only the
      // item's own containers, never items. In [1,] the last read meets the bracket and fails.
      if (!ReadValue(items.emplace_back())) return false;
      SkipSpace();
      if (Take(']')) return true;
      if (!Take(',')) return false;
    }
  }

  bool ReadString(std::string& out) {
    ++at_;  // '"'
    // Start of the stretch not yet copied to out. For a\nb the backslash copies a, the escape adds
    // a newline, and the closing quote copies b.
    const char* run = at_;
    for (;;) {
      if (at_ == end_) return false;
      const auto c = static_cast<unsigned char>(*at_);
      if (c == '"') {
        out.append(run, at_);
        ++at_;
        return true;
      }
      if (c < 0x20 || c > 0x7f) return false;
      if (c != '\\') {
        ++at_;
        continue;
      }
      out.append(run, at_);
      if (++at_ == end_) return false;
      char unescaped = 0;
      switch (*at_) {
        case '"':
          unescaped = '"';
          break;
        case '\\':
          unescaped = '\\';
          break;
        case '/':
          unescaped = '/';
          break;
        case 'b':
          unescaped = '\b';
          break;
        case 'f':
          unescaped = '\f';
          break;
        case 'n':
          unescaped = '\n';
          break;
        case 'r':
          unescaped = '\r';
          break;
        case 't':
          unescaped = '\t';
          break;
        default:
          return false;  // \u and anything unknown
      }
      out.push_back(unescaped);
      // Stepping over the escape letter here keeps an escaped quote from ending the string.
      run = ++at_;
    }
  }

  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

  // JSON's number grammar; integers become signed (with a minus) or unsigned
  // values and the rest doubles, as in the full parser.
  bool ReadNumber(nlohmann::json& out) {
    const char* start = at_;
    const bool negative = Take('-');
    if (at_ == end_ || !IsDigit(*at_)) return false;
    // A leading zero stands alone: 012 stops after the 0, and the caller then refuses the 1.
    if (*at_ == '0') {
      ++at_;
    } else {
      while (at_ != end_ && IsDigit(*at_)) ++at_;
    }
    bool integral = true;
    if (at_ != end_ && *at_ == '.') {
      integral = false;
      ++at_;
      if (at_ == end_ || !IsDigit(*at_)) return false;
      while (at_ != end_ && IsDigit(*at_)) ++at_;
    }
    if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
      integral = false;
      ++at_;
      if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
      if (at_ == end_ || !IsDigit(*at_)) return false;
      while (at_ != end_ && IsDigit(*at_)) ++at_;
    }
    if (integral && negative) return Convert<std::int64_t>(start, out);
    if (integral) return Convert<std::uint64_t>(start, out);
    return Convert<double>(start, out);
  }

  // Out-of-range numbers are left to the full parser (it turns big integers
  // into doubles and refuses overflowing doubles).
  // A standard library whose from_chars reads integers only (the browser
  // build's) leaves every fraction to the full parser too.
  template <typename T>
  bool Convert(const char* start, nlohmann::json& out) {
    // This must be if constexpr, so that the from_chars call below is not compiled for double
    // where the library has no such overload.
    if constexpr (std::is_floating_point_v<T> && !kFromCharsReadsFractions) {
      return false;
    } else {
      T value{};
      const auto [ptr, ec] = std::from_chars(start, at_, value);
      // 18446744073709551616 is one too many for 64 unsigned bits and sets ec; ptr confirms that
      // from_chars used the whole scanned text.
      if (ec != std::errc() || ptr != at_) return false;
      out = value;
      return true;
    }
  }

  const char* at_;
  const char* end_;
  int depthLeft_;
  const std::atomic<bool>* stop_;
};

}  // namespace

// A JSON null is a value, not nullopt. nullopt does not tell a stop from unreadable text, so a
// caller that passes stop has to look at the flag itself.
std::optional<nlohmann::json> QuickJsonRead(std::string_view text, int maxDepth,
                                            const std::atomic<bool>* stop) {
  nlohmann::json value;
  if (!QuickJsonReader(text, maxDepth, stop).ReadDocument(value)) return std::nullopt;
  return value;
}
