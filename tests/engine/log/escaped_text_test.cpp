/*
 * Checks that EscapedText keeps printable ASCII and well-formed UTF-8 as they are, turns other
 * bytes into backslash escapes, and cuts text that is longer than the given limit.
 */
#include "engine/log/escaped_text.h"

#include <gtest/gtest.h>

namespace {

struct EscapeCase {
  std::string text;
  std::string shown;
};

TEST(EscapedText, ShowsTextAndEscapesEverythingElse) {
  // The nul case passes its length, 8, because a std::string made from the bare literal would end
  // at the zero byte.
  const EscapeCase cases[] = {
      {"plain text, 100%", "plain text, 100%"},
      {"two\nlines\tand\r", "two\\nlines\\tand\\r"},
      {"back\\slash", "back\\\\slash"},
      {std::string("nul\0byte", 8), "nul\\x00byte"},
      {"bell\x07 del\x7f", "bell\\x07 del\\x7f"},
      {"Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x82\xac \xf0\x9f\x90\x9f",
       "Gr\xc3\xbc\xc3\x9f"
       "e \xe2\x82\xac \xf0\x9f\x90\x9f"},
      {"lone \xff\xfe bytes", "lone \\xff\\xfe bytes"},
      {"cut \xe2\x82", "cut \\xe2\\x82"},            // a sequence cut short
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},  // '/' in two bytes
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(EscapedText(c.text), c.shown) << c.shown;
}

TEST(EscapedText, LongTextIsCut) {
  // The limit counts kept characters and the dots come on top: limit 10 gives 13 characters.
  EXPECT_EQ(EscapedText(std::string(300, 'a'), 10), "aaaaaaaaaa...");
  EXPECT_EQ(EscapedText("abc", 3), "abc");
}

}  // namespace
