/*
 * Checks the particle pool of the loaded game scene by lending copies and watching them come back.
 * ParticleQueue holds the idle copies of each kind, while OpParents keeps idle and lent ones alike
 * as children. ActiveParticle takes the front copy and shows it; a poll on whole seconds of game
 * time puts a finished one at the back of its queue.
 */
#include <gtest/gtest.h>

#include "engine/render/particle_effect.h"
#include "game/op.h"
#include "tests/game/game_world.h"

using game_test::GameWorld;

namespace {

// All kinds share one parent, so copies are told apart by object name.
int ShownCopies(const OP& pool, const std::string& name) {
  int n = 0;
  for (int i = 0; i < pool.OpParents->ChildCount(); ++i) {
    const GameObject& copy = pool.OpParents->Child(i);
    if (copy.name == name && copy.activeSelf()) ++n;
  }
  return n;
}

TEST(OPPool, FillsFiftyNineCopiesForFourKindsAllIdle) {
  GameWorld w;
  OP& pool = *w.gm().oP;
  ASSERT_EQ(pool.ParticleQueue.size(), 4u);
  EXPECT_EQ(pool.ParticleQueue[0].size(), 50u);
  for (int kind : {1, 2, 3}) EXPECT_EQ(pool.ParticleQueue[kind].size(), 3u);
  // 50 copies of kind 0 and 3 each of kinds 1 to 3 make 59.
  EXPECT_EQ(pool.OpParents->ChildCount(), 59);
  for (int i = 0; i < pool.OpParents->ChildCount(); ++i)
    EXPECT_FALSE(pool.OpParents->Child(i).activeSelf());
  EXPECT_EQ(OP::CopiesOfKind(4), 10);
  EXPECT_EQ(OP::CopiesOfKind(9), 10);
}

TEST(OPPool, FourthRequestWithinASecondShowsNothingUntilACopyReturns) {
  GameWorld w;
  OP& pool = *w.gm().oP;
  GameObject* first = pool.ParticleQueue[2].front().Get();
  for (int i = 0; i < 4; ++i) pool.ActiveParticle(2, Vec3{static_cast<float>(i), 0, 0});
  EXPECT_EQ(ShownCopies(pool, "Particle2"), 3);
  EXPECT_TRUE(pool.ParticleQueue[2].empty());
  // The requests differ in x, so a first copy still at 0 was neither skipped nor moved by the
  // fourth request.
  EXPECT_EQ(first->transform().position(), (Vec3{0, 0, 0}));
  // The burst lasts 1.2 s: the copies are back at the 2 s poll.
  w.Run(2.05);
  EXPECT_EQ(pool.ParticleQueue[2].size(), 3u);
  // First in, first out: the copy shown first is the first one lent again.
  EXPECT_EQ(pool.ParticleQueue[2].front().Get(), first);
  pool.ActiveParticle(2, Vec3{9, 9, 0});
  EXPECT_EQ(ShownCopies(pool, "Particle2"), 1);
  EXPECT_TRUE(first->activeSelf());
}

TEST(OPPool, ShortEffectReturnsAtTheFirstWholeSecondOfGameTime) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    GameWorld w;
    OP& pool = *w.gm().oP;
    GameObject* copy = pool.ParticleQueue[3].front().Get();
    copy->GetComponent<ParticleEffect>()->duration = 0.3f;
    Time::SetTimeScale(scale);
    pool.ActiveParticle(3, Vec3{});
    const double realSecond = 1.0 / scale;
    // At scale 0.5 this is 1 s real but 0.5 s game time: the 0.3 s effect is over and hidden, yet
    // not queued. The next two runs stop at 1.95 and 2.05 s, either side of the poll.
    w.Run(0.5 / scale);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_EQ(pool.ParticleQueue[3].size(), 2u);
    w.Run(realSecond - 0.5 / scale - 0.05);
    EXPECT_EQ(pool.ParticleQueue[3].size(), 2u);
    w.Run(0.1);
    EXPECT_EQ(pool.ParticleQueue[3].size(), 3u);
    EXPECT_EQ(pool.ParticleQueue[3].back().Get(), copy);
  }
}

TEST(OPPool, UnknownKindsShowNothing) {
  GameWorld w;
  OP& pool = *w.gm().oP;
  // With four queues, 4 is the first kind past the end and -1 lies before the start.
  pool.ActiveParticle(4, Vec3{});
  pool.ActiveParticle(-1, Vec3{});
  int shown = 0;
  for (int i = 0; i < pool.OpParents->ChildCount(); ++i)
    if (pool.OpParents->Child(i).activeSelf()) ++shown;
  EXPECT_EQ(shown, 0);
}

}  // namespace
