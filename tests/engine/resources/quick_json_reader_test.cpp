/*
 * Holds QuickJsonRead to one rule: it gives the value nlohmann::json::parse gives, with the same
 * number kinds, or it gives no value. One table lists texts it must read, compared through
 * SameValue, and another lists texts it must give up on. The remaining tests cover the two things
 * that end a read early: the nesting limit in the second argument and the optional stop flag.
 */
#include "engine/resources/quick_json_reader.h"

#include <gtest/gtest.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <string>

namespace {

// nlohmann's == calls 1 (unsigned) and 1 (signed) and 1.0 equal: this also
// compares the kinds, all the way down.
bool SameValue(const nlohmann::json& a, const nlohmann::json& b) {
  if (a.type() != b.type()) return false;
  if (a.is_object()) {
    if (a.size() != b.size()) return false;
    // Both iterators step together, which the equal sizes keep in range. nlohmann::json keeps its
    // keys sorted, so equal objects line up whatever order their texts had.
    for (auto ia = a.begin(), ib = b.begin(); ia != a.end(); ++ia, ++ib)
      if (ia.key() != ib.key() || !SameValue(*ia, *ib)) return false;
    return true;
  }
  if (a.is_array()) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (!SameValue(a[i], b[i])) return false;
    return true;
  }
  // -0.0 == 0.0 is true, so the sign bits are compared as well.
  if (a.is_number_float())
    return std::signbit(a.get<double>()) == std::signbit(b.get<double>()) && a == b;
  return a == b;
}

TEST(QuickJsonReader, ReadsWhatTheFullParserReadsWithTheSameKinds) {
  const char* texts[] = {
      "0",
      "-0",
      "-0.0",
      "17",
      "-17",
      "18446744073709551615",
      "-9223372036854775808",
      "0.1",
      "1e5",
      "-2.5E-3",
      "1.7976931348623157e308",
      "4.9e-324",
      "0.30000000000000004",
      "true",
      " false ",
      "null",
      R"("")",
      R"("tab\there \"quoted\" back\\slash \/ \b\f\n\r")",
      "[]",
      "{}",
      " [ 1 , -2 , 3.5 , \"x\" , [ ] , { } ] ",
      "{\n \"b\": 1,\n \"a\": [true, null],\n \"c\": {\"d\": \"e\"}\n}",
      R"({"k": 1, "k": 2})",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    std::optional<nlohmann::json> quick = QuickJsonRead(text, 8);
#if !defined(__cpp_lib_to_chars)
    if (!quick) continue;  // a library without from_chars for fractions gives those up
#endif
    ASSERT_TRUE(quick.has_value());
    EXPECT_TRUE(SameValue(*quick, nlohmann::json::parse(text))) << quick->dump();
  }
}

TEST(QuickJsonReader, LeavesErrorsAndRareFormsToTheFullParser) {
  const char* texts[] = {
      "",
      "   ",
      "[1,]",
      "{\"a\" 1}",
      "{\"a\": 1,}",
      "[1] [2]",
      "01",
      "1.",
      ".5",
      "-",
      "1e",
      "+1",
      "tru",
      "nulls",
      "\"open",
      "\"bad \\x escape\"",
      R"("\u00e9")",
      "\"caf\xc3\xa9\"",
      "\"line\nbreak\"",
      "18446744073709551616",
      "-9223372036854775809",
      "1e400",
      "{1: 2}",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(QuickJsonRead(text, 8).has_value());
  }
}

TEST(QuickJsonReader, GivesUpOnNestingDeeperThanItsLimit) {
  EXPECT_TRUE(QuickJsonRead("[[[1]]]", 3).has_value());
  // Objects and arrays count alike: object, object, array, object makes four levels, so a limit of
  // 4 passes and 3 fails.
  EXPECT_TRUE(QuickJsonRead(R"({"a": {"b": [{}]}})", 4).has_value());
  EXPECT_FALSE(QuickJsonRead("[[[1]]]", 2).has_value());
  EXPECT_FALSE(QuickJsonRead(R"({"a": {"b": [{}]}})", 3).has_value());
  EXPECT_FALSE(QuickJsonRead(std::string(100000, '['), 64).has_value());
}

TEST(QuickJsonReader, GivesUpOnceStopIsSet) {
  std::atomic<bool> stop{false};
  // Read once with the flag clear, so the refusal of the same text below can only be due to the
  // flag.
  EXPECT_TRUE(QuickJsonRead(R"({"a": [1, 2, {"b": 3}]})", 8, &stop).has_value());
  stop = true;
  EXPECT_FALSE(QuickJsonRead(R"({"a": [1, 2, {"b": 3}]})", 8, &stop).has_value());
  EXPECT_FALSE(QuickJsonRead("[1, 2]", 8, &stop).has_value());
}

}  // namespace
