/*
 * Checks that TextFitCache gives the same results as FitText while measuring text only when it has
 * to. CountingFace stands in for a font and counts its calls, so a count of zero after a Fit means
 * the answer came from the cache. The tests set that count back to zero before each call they
 * judge. EndFrame marks the passing of frames, by which unused fits grow old and are dropped.
 */
#include "engine/render/text_fit_cache.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A monospaced face that counts how often it is asked.
struct CountingFace {
  int asked = 0;
  // The returned function holds a pointer to this face, so the face must outlive it. Widths are
  // half a line height per character: 27 characters at 20 px measure 270 px.
  LineWidth measure() {
    return [this](const std::string& line, float lineHeight) {
      ++asked;
      return 0.5f * lineHeight * static_cast<float>(line.size());
    };
  }
};

TEST(TextFitCacheTest, AFitAskedForAgainIsNotMeasuredAgain) {
  CountingFace face;
  TextFitCache cache;
  const std::string caption = "Waiting for 24.00 seconds..";
  // Kept as a copy, so the later comparisons do not depend on storage inside the cache. The
  // caption is 270 px wide in a 200 px box, so real fitting work is needed.
  const FittedText first = cache.Fit(caption, {200, 50}, 20, 1, 6, face.measure());
  ASSERT_GT(face.asked, 0);
  const FittedText expected = FitText(caption, {200, 50}, 20, 1, 6, face.measure());
  EXPECT_EQ(first.text, expected.text);
  EXPECT_FLOAT_EQ(first.lineHeight, expected.lineHeight);
  for (int frame = 0; frame < 3; ++frame) {
    face.asked = 0;
    const FittedText& again = cache.Fit(caption, {200, 50}, 20, 1, 6, face.measure());
    EXPECT_EQ(face.asked, 0) << "frame " << frame;
    EXPECT_EQ(again.text, first.text);
    cache.EndFrame();
  }
}

TEST(TextFitCacheTest, ADifferentTextBoxOrSizeIsFittedAfresh) {
  // NaN is unequal even to itself, so a cache that compared boxes with plain == would never find
  // this entry again; the second Fit in the loop below would catch that.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    std::string text;
    Vec2 box;
    float lineHeight, lineSpacing;
  } cases[] = {
      {"another text", "Show Banner!", {80, 50}, 20, 1},
      {"a narrower box", "Show Banner", {60, 50}, 20, 1},
      {"a lower box", "Show Banner", {80, 20}, 20, 1},
      {"a larger text", "Show Banner", {80, 50}, 22, 1},
      {"more line spacing", "Show Banner", {80, 50}, 20, 1.5f},
      {"a box of no size yet", "Show Banner", {nan, nan}, 20, 1},
  };
  CountingFace face;
  TextFitCache cache;
  // Fills the cache with the fit that each case then departs from in a single respect, so a key
  // that ignored that value would wrongly return this entry.
  cache.Fit("Show Banner", {80, 50}, 20, 1, 6, face.measure());
  for (const Case& c : cases) {
    face.asked = 0;
    const FittedText got = cache.Fit(c.text, c.box, c.lineHeight, c.lineSpacing, 6, face.measure());
    EXPECT_GT(face.asked, 0) << c.what;
    // Measures with a separate function of the same widths, which leaves the face's count alone.
    const FittedText expected = FitText(
        c.text, c.box, c.lineHeight, c.lineSpacing, 6,
        [](const std::string& l, float h) { return 0.5f * h * static_cast<float>(l.size()); });
    EXPECT_EQ(got.text, expected.text) << c.what;
    // And it is kept too: asked again, it is not measured again.
    face.asked = 0;
    cache.Fit(c.text, c.box, c.lineHeight, c.lineSpacing, 6, face.measure());
    EXPECT_EQ(face.asked, 0) << c.what;
  }
}

TEST(TextFitCacheTest, DropsFitsThatAreNoLongerShown) {
  CountingFace face;
  TextFitCache cache;
  cache.Fit("Loading Interstitial..", {100, 40}, 20, 1, 6, face.measure());
  for (int frame = 0; frame < 200; ++frame) {
    // A countdown caption: a new text each frame, each shown once.
    cache.Fit("Waiting for " + std::to_string(frame), {100, 40}, 20, 1, 6, face.measure());
    cache.EndFrame();
  }
  // 201 different texts have been asked for by now, so staying below 100 shows that old fits are
  // let go as the frames pass.
  EXPECT_LT(cache.size(), 100);
  face.asked = 0;
  cache.Fit("Loading Interstitial..", {100, 40}, 20, 1, 6, face.measure());
  EXPECT_GT(face.asked, 0) << "a fit unasked for 200 frames is fitted afresh";
}

}  // namespace
