/*
 * Plays a three-second fade through an animator and checks the field it drives, the events it
 * sends and the clock it runs on. The fixture registers the UI and animation components, then
 * builds a root with a child panel, an event receiver and the animator under test. Most tests step
 * time by hand with Advance and then read the panel's alpha and the receiver's list; the last one
 * lets engine frames move time instead.
 */
#include "engine/anim/animator.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/animation_event_receiver.h"
#include "engine/anim/register.h"
#include "engine/core/engine.h"
#include "engine/log/log.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/scene_manager.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/register.h"

namespace {

// Records the events it receives; takes only the names it is given.
class Receiver : public Component, public AnimationEventReceiver {
 public:
  std::vector<std::string> takes;
  std::vector<std::pair<std::string, float>> received;
  bool ReceiveAnimationEvent(std::string_view function) override {
    for (const std::string& t : takes)
      if (t == function) {
        // The time is read from the Animator on the same object, so the receiver has to sit beside
        // one, as Make arranges.
        received.emplace_back(t, GetComponent<Animator>()->time());
        return true;
      }
    return false;
  }
};

// A fade of a canvas group on a child: 0 -> 1 in 1 s, held, 1 -> 0 from 2 s
// to 3 s, with events "Half" at 1.5 s and "End" at 3 s.
std::shared_ptr<AnimationClip> Fade(bool loop = false) {
  auto clip = std::make_shared<AnimationClip>();
  clip->name = "Fade";
  clip->length = 3;
  clip->loop = loop;
  // The curve names its target by child object, component and field, so the child made in Make has
  // to be called "Panel" for the fade to reach it.
  clip->curves.push_back({"Panel", "CanvasGroup", "alpha", {{0, 0}, {1, 1}, {2, 1}, {3, 0}}});
  // The later event is listed first, so seeing "Half" before "End" shows that firing follows time
  // and not list order.
  clip->events = {{3, "End"}, {1.5f, "Half"}};
  return clip;
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetStderr(false);
    RegisterUiComponents(registry);
    RegisterAnimComponents(registry);
    SceneManager::SetRegistry(registry);
  }
  Animator& Make(std::shared_ptr<AnimationClip> clip, std::vector<std::string> takes) {
    GameObject& root = GameObject::Create("Root");
    // The root stays inactive while it is put together, so the animator already has its clip when
    // it is activated. Alpha is then expected to be 0 straight after Make, before any Advance.
    root.SetActive(false);
    group = &GameObject::Create("Panel", &root).AddComponent<CanvasGroup>();
    receiver = &root.AddComponent<Receiver>();
    receiver->takes = std::move(takes);
    Animator& a = root.AddComponent<Animator>();
    a.clip = std::move(clip);
    root.SetActive(true);
    return a;
  }

  // Members are destroyed in reverse order, so the registry outlives the engine declared after it.
  ComponentRegistry registry;
  Engine engine;
  CaptureLogSink log;
  CanvasGroup* group = nullptr;
  Receiver* receiver = nullptr;
};

TEST(AnimationCurve, InterpolatesBetweenKeysAndHoldsOutside) {
  AnimationCurve curve{"", "CanvasGroup", "alpha", {{1, 0}, {2, 1}, {4, 0}}};
  // Time 3 lies halfway between the keys (2, 1) and (4, 0), which gives 0.5; times 0 and 9 lie
  // outside the keys and take the nearest key's value.
  const std::pair<float, float> cases[] = {{0, 0},    {1, 0}, {1.5f, 0.5f}, {2, 1},
                                           {3, 0.5f}, {4, 0}, {9, 0}};
  for (auto [t, v] : cases) EXPECT_FLOAT_EQ(curve.Evaluate(t), v) << t;
  EXPECT_FLOAT_EQ(AnimationCurve{}.Evaluate(1), 0);
}

TEST_F(AnimatorTest, CurvesDriveTheFieldAndEventsFireOnceInTimeOrder) {
  Animator& a = Make(Fade(), {"Half", "End"});
  EXPECT_FLOAT_EQ(group->alpha, 0);
  a.Advance(0.5f);
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  a.Advance(2.0f);  // past "Half"
  // 0.5 + 2.0 = 2.5 s, halfway down the closing ramp; 1.5 s has been crossed and 3 s has not, so
  // one event is expected.
  EXPECT_FLOAT_EQ(group->alpha, 0.5f);
  ASSERT_EQ(receiver->received.size(), 1u);
  EXPECT_EQ(receiver->received[0].first, "Half");
  a.Advance(5.0f);  // past the end
  EXPECT_FLOAT_EQ(group->alpha, 0);
  EXPECT_FALSE(a.isPlaying());
  ASSERT_EQ(receiver->received.size(), 2u);
  EXPECT_EQ(receiver->received[1].first, "End");
  a.Advance(5.0f);
  EXPECT_EQ(receiver->received.size(), 2u);
}

TEST_F(AnimatorTest, OneLongStepFiresEveryEventItCrossesInOrder) {
  Animator& a = Make(Fade(), {"Half", "End"});
  a.Advance(10);
  ASSERT_EQ(receiver->received.size(), 2u);
  EXPECT_EQ(receiver->received[0].first, "Half");
  EXPECT_EQ(receiver->received[1].first, "End");
}

TEST_F(AnimatorTest, AnEventWithoutAReceiverIsReportedOnce) {
  // The receiver refuses "Half" by returning false. The second step goes from 2 s past "End" at 3
  // s, which is taken, so the count of reports stays at one.
  Animator& a = Make(Fade(), {"End"});
  a.Advance(2);
  EXPECT_EQ(log.Count("anim: event \"Half\" of clip \"Fade\" on \"Root\" has no receiver"), 1);
  a.Advance(2);
  EXPECT_EQ(log.Count("has no receiver"), 1);
}

TEST_F(AnimatorTest, ALoopingClipFiresItsEventsEveryPass) {
  Animator& a = Make(Fade(true), {"Half", "End"});
  for (int i = 0; i < 9; ++i) a.Advance(1);  // three passes
  // Nine seconds over a 3 s clip are three passes with two events each. "End" sits exactly at the
  // clip's length, so it must still fire when the time wraps.
  EXPECT_EQ(receiver->received.size(), 6u);
  EXPECT_TRUE(a.isPlaying());
}

TEST_F(AnimatorTest, FramesAdvanceInScaledTimeUnlessUnscaled) {
  Animator& a = Make(Fade(), {"Half", "End"});
  Time::SetTimeScale(0);
  engine.RunFor(1.0, 0.05);
  EXPECT_FLOAT_EQ(a.time(), 0);
  a.unscaledTime = true;
  engine.RunFor(1.0, 0.05);
  EXPECT_NEAR(a.time(), 1.0f, 1e-4);
  Time::SetTimeScale(1);
}

}  // namespace
