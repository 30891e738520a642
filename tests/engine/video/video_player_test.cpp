/*
 * Checks VideoPlayer's playback state and the frames that MakeVideoFrame draws. The player tests
 * step the engine by 0.125 s, half of a clip frame, and read the frame index after a known time.
 * The frame test needs no engine: it compares generated shapes directly.
 */
#include "engine/video/video_player.h"

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/video/video_frame.h"

namespace {

// A clip of 4 frames at 4 frames per second: one pass lasts 1 s.
std::shared_ptr<VideoClip> Clip() {
  auto clip = std::make_shared<VideoClip>();
  clip->frameCount = 4;
  clip->frameRate = 4;
  return clip;
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  // Returns a player that has not started: frame() is -1 until Play is called.
  VideoPlayer& Make(bool loop) {
    VideoPlayer& p = GameObject::Create("Video").AddComponent<VideoPlayer>();
    p.clip = Clip();
    p.isLooping = loop;
    return p;
  }
  Engine engine;
};

TEST_F(VideoPlayerTest, ALoopingPlayerStartsOverAtTheEnd) {
  VideoPlayer& p = Make(true);
  EXPECT_EQ(p.frame(), -1);
  p.Play();
  EXPECT_EQ(p.frame(), 0);
  engine.RunFor(0.5, 0.125);
  // 0.5 s at 4 frames per second is frame 2.
  EXPECT_EQ(p.frame(), 2);
  engine.RunFor(0.75, 0.125);
  // 1.25 s have passed in total, which is 5 frames, and 5 wraps to 1 in a clip of 4.
  EXPECT_EQ(p.frame(), 1);
  EXPECT_TRUE(p.isPlaying());
}

TEST_F(VideoPlayerTest, AOneShotPlayerStopsOnItsLastFrame) {
  VideoPlayer& p = Make(false);
  p.Play();
  engine.RunFor(2, 0.125);
  EXPECT_FALSE(p.isPlaying());
  // Two seconds would be two passes; a one-shot player holds the last index, 3, instead of going
  // back to -1.
  EXPECT_EQ(p.frame(), 3);
}

TEST_F(VideoPlayerTest, StopShowsNothingAndPlayStartsFromTheFirstFrame) {
  VideoPlayer& p = Make(true);
  p.Play();
  engine.RunFor(0.5, 0.125);
  p.Stop();
  EXPECT_EQ(p.frame(), -1);
  engine.RunFor(0.5, 0.125);
  EXPECT_EQ(p.frame(), -1);
  p.Play();
  EXPECT_EQ(p.frame(), 0);
  EXPECT_EQ(p.playCount(), 2);
}

TEST_F(VideoPlayerTest, ThePlayerRunsInRealTime) {
  VideoPlayer& p = Make(true);
  p.Play();
  // With game time stopped, the video must still advance by 0.5 s, to frame 2.
  Time::SetTimeScale(0);
  engine.RunFor(0.5, 0.125);
  Time::SetTimeScale(1);
  EXPECT_EQ(p.frame(), 2);
}

TEST(VideoFrame, FramesLoopSeamlesslyForEveryMotif) {
  for (VideoMotif motif :
       {VideoMotif::Fish, VideoMotif::Stars, VideoMotif::Waves, VideoMotif::Bounce}) {
    VideoClip clip;
    clip.motif = motif;
    clip.frameCount = 12;
    VideoFrame first = MakeVideoFrame(clip, 0);
    // Frame 12 of a 12-frame clip is one full turn, so it must match frame 0 point for point.
    VideoFrame wrapped = MakeVideoFrame(clip, 12);
    VideoFrame middle = MakeVideoFrame(clip, 5);
    ASSERT_FALSE(first.shapes.empty());
    // The loops below index both frames alike, so the shape counts must agree first.
    ASSERT_EQ(first.shapes.size(), wrapped.shapes.size());
    for (std::size_t i = 0; i < first.shapes.size(); ++i)
      for (std::size_t j = 0; j < first.shapes[i].points.size(); ++j) {
        EXPECT_FLOAT_EQ(first.shapes[i].points[j].x, wrapped.shapes[i].points[j].x);
        EXPECT_FLOAT_EQ(first.shapes[i].points[j].y, wrapped.shapes[i].points[j].y);
      }
    // The picture moves between frames.
    bool moved = false;
    for (std::size_t i = 0; i < first.shapes.size() && !moved; ++i)
      for (std::size_t j = 0; j < first.shapes[i].points.size(); ++j)
        if (std::abs(first.shapes[i].points[j].x - middle.shapes[i].points[j].x) > 1e-3f ||
            std::abs(first.shapes[i].points[j].y - middle.shapes[i].points[j].y) > 1e-3f)
          moved = true;
    EXPECT_TRUE(moved) << static_cast<int>(motif);
  }
}

}  // namespace
