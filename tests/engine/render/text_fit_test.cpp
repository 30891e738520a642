/*
 * Checks how FitText places a text in a box: it keeps the text if it fits, breaks it at spaces if
 * there is height for more lines, and otherwise lowers the line height down to a given smallest
 * size. Monospaced makes widths easy to work out by hand, and WidestLine and LineCount measure the
 * result independently of the fitter.
 */
#include "engine/render/text_fit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

// A monospaced face: every character is half a line height wide.
float Monospaced(const std::string& line, float lineHeight) {
  return 0.5f * lineHeight * static_cast<float>(line.size());
}

// Splits the fitted text at its line breaks and measures each piece at the fitted line height, not
// the requested one. An empty text gives 0.
float WidestLine(const FittedText& f) {
  std::istringstream in(f.text);
  float widest = 0;
  for (std::string line; std::getline(in, line);)
    widest = std::max(widest, Monospaced(line, f.lineHeight));
  return widest;
}

// Counts breaks plus one, so "Show\nBanner" is 2 and an empty text still counts as one line.
int LineCount(const std::string& text) {
  return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(TextFitTest, KeepsWrapsOrShrinksToStayInsideTheBox) {
  struct Case {
    const char* what;
    std::string text;
    Vec2 box;
    std::string expectedText;
    float expectedHeight;
  } cases[] = {
      // 11 characters at 20 px are 110 px wide.
      {"fits as it is", "Show Banner", {120, 30}, "Show Banner", 20},
      {"fits exactly", "Show Banner", {110, 20}, "Show Banner", 20},
      {"too wide, tall enough for two lines", "Show Banner", {80, 50}, "Show\nBanner", 20},
      {"too wide and one line tall: shrinks", "Show Banner", {100, 20}, "Show Banner", 18},
      {"an empty text", "", {10, 10}, "", 20},
  };
  for (const Case& c : cases) {
    // In the wrapping case "Banner" is 60 px wide and two lines are 40 px tall, inside 80 x 50. In
    // the shrinking case 11 characters need 104.5 px at 19 but 99 px at 18, so 18 is the first
    // whole size inside 100.
    FittedText f = FitText(c.text, c.box, 20, 1, 6, Monospaced);
    EXPECT_EQ(f.text, c.expectedText) << c.what;
    EXPECT_FLOAT_EQ(f.lineHeight, c.expectedHeight) << c.what;
  }
}

TEST(TextFitTest, ALongCountdownCaptionFitsItsButton) {
  // A 320 x 84 button's face at 24 px text, after the button's insets.
  const Vec2 face{300, 74};
  for (const char* caption :
       {"Waiting for 24.00 seconds..", "Waiting for 1234567.00 seconds..", "Show Interstitial"}) {
    // At 24 px the first caption is 27 * 12 = 324 px wide, over the 300 available, yet two lines
    // take only 48 of the 74 px of height.
    FittedText f = FitText(caption, face, 24, 1, 6, Monospaced);
    EXPECT_LE(WidestLine(f), face.x) << caption << " as " << f.text;
    EXPECT_LE(f.lineHeight * static_cast<float>(LineCount(f.text)), face.y) << caption;
    EXPECT_GE(f.lineHeight, 0.6f * 24) << caption << ": made smaller than it needs";
  }
}

TEST(TextFitTest, ShrinksNoFurtherThanTheSmallestSize) {
  // A single word has no space to break at, and even at 8 its 20 characters take 80 px in a 20 px
  // box. The smallest size wins over fitting, and the word stays whole.
  FittedText f = FitText("Supercalifragilistic", {20, 10}, 20, 1, 8, Monospaced);
  EXPECT_FLOAT_EQ(f.lineHeight, 8);
  EXPECT_EQ(f.text, "Supercalifragilistic");
}

TEST(TextFitTest, KeepsGivenLineBreaksAndWrapsEachLine) {
  // "the rewarded" would be 120 px and "rewarded ad" 110 px, so each word gets its own line. With
  // the given break that makes four lines of 20, exactly the 80 px of the box.
  FittedText f = FitText("Loading\nthe rewarded ad", {100, 80}, 20, 1, 6, Monospaced);
  EXPECT_EQ(f.text, "Loading\nthe\nrewarded\nad");
  EXPECT_FLOAT_EQ(f.lineHeight, 20);
  // Line spacing counts: at 1.5 the four lines are 110 px tall and no longer fit.
  FittedText spaced = FitText("Loading\nthe rewarded ad", {100, 80}, 20, 1.5f, 6, Monospaced);
  EXPECT_LT(spaced.lineHeight, 20);
  int lines = LineCount(spaced.text);
  // Spacing applies between lines only, so n lines take (n - 1) * 1.5 line heights plus one.
  EXPECT_LE(spaced.lineHeight * 1.5f * static_cast<float>(lines - 1) + spaced.lineHeight, 80);
  EXPECT_LE(WidestLine(spaced), 100);
}

}  // namespace
