/*
 * Checks the sounds, the particle zone and the text layering through their visible results: the
 * clip and pitch of audio sources, the particles left in the pool's queue and where they stand,
 * and the layer fields of a text. The sound and particle tests load a whole GameWorld and call the
 * handlers directly with hand-built contacts. The layering test needs only a bare engine and one
 * frame.
 */
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/render/text_mesh.h"
#include "game/effect_system.h"
#include "game/op.h"
#include "game/sorting_layer_in_mesh_renderer.h"
#include "game/sound_manager.h"
#include "tests/game/game_world.h"

using game_test::GameWorld;

namespace {

// Each candy adds 0.1 to the pitch, so three give 1.3. The fishing sound shares EffectAudio: it
// replaces the clip but keeps the raised pitch, and only the landing brings it back to 1.
TEST(SoundManager, CandiesRaiseThePitchUntilTheFishTouchesTheNextStage) {
  GameWorld w;
  w.Load();
  SoundManager& sound = *w.gm().soundManager;
  for (int i = 0; i < 3; ++i) sound.CandySound();
  EXPECT_NEAR(sound.EffectAudio->pitch, 1.3f, 1e-5);
  EXPECT_EQ(sound.EffectAudio->clip, sound.candySound);
  sound.ActiveFishingSound();
  EXPECT_NEAR(sound.EffectAudio->pitch, 1.3f, 1e-5);
  EXPECT_EQ(sound.EffectAudio->clip, sound.fishingSound);
  // A landing on the next stage resets it.
  ContactInfo landing;
  landing.gameObject = landing.collider = &w.stage(1);
  w.player().OnCollisionEnter(landing);
  EXPECT_EQ(sound.EffectAudio->pitch, 1.0f);
}

TEST(SoundManager, JumpAndDeathSoundsPlayOnTheFishSource) {
  GameWorld w;
  w.Load();
  SoundManager& sound = *w.gm().soundManager;
  AudioSource& fishAudio = *w.fish().GetComponent<AudioSource>();
  ASSERT_EQ(sound.jumpAudio.Get(), &fishAudio);
  sound.ReactionJumpSound();
  EXPECT_TRUE(fishAudio.isPlaying());
  // The jump clip is picked from a list, so the test accepts whichever member was chosen.
  EXPECT_NE(std::find(sound.ReactionJumpSoundClipList.begin(),
                      sound.ReactionJumpSoundClipList.end(), fishAudio.clip),
            sound.ReactionJumpSoundClipList.end());
  sound.DeathSound();
  EXPECT_EQ(fishAudio.clip, sound.deathSound);
  // With no clips to choose from, the jump sound must leave the source as it was, still holding
  // the death clip.
  sound.DefaultJumpSoundClipList.clear();
  sound.DefaultJumpSound();
  EXPECT_EQ(fishAudio.clip, sound.deathSound);
}

TEST(EffectSystem, OnlyTheMainBodyShowsAParticleWhereTheZoneIsNow) {
  GameWorld w;
  w.Load();
  OP& pool = *w.gm().oP;
  GameObject& zone = GameObject::Create("Zone");
  auto& effect = zone.AddComponent<EffectSystem>();
  effect.isDefault = true;
  effect.ParticleNum = 1;
  ContactInfo bone;
  bone.gameObject = bone.collider = &w.fish().Child(0);
  // A bone is a child of the fish and not the main body, so all three particles stay in the queue.
  effect.OnTriggerEnter(bone);
  EXPECT_EQ(pool.ParticleQueue[1].size(), 3u);

  ContactInfo head;
  head.gameObject = head.collider = &w.fish();
  // The zone moves between the two contacts, so a position remembered from the first one would
  // show up in the second. Each contact takes one particle, leaving one of three; no frame runs in
  // between that could return any.
  for (float x : {4.0f, 7.0f}) {
    zone.transform().SetLocalPosition(Vec3{x, 1, 0});
    effect.OnTriggerEnter(head);
    EXPECT_EQ(effect.target, (Vec3{x, 1, 0}));
  }
  ASSERT_EQ(pool.ParticleQueue[1].size(), 1u);
  // Children 50 to 52 of OpParents are the particles of this queue, in the order they are taken.
  // The first must stay at x 4 while the second appears at x 7.
  EXPECT_EQ(pool.OpParents->Child(50).transform().position(), (Vec3{4, 1, 0}));
  EXPECT_EQ(pool.OpParents->Child(51).transform().position(), (Vec3{7, 1, 0}));

  // Without isDefault the configured target is used wherever the zone is.
  effect.isDefault = false;
  effect.target = Vec3{-3, 8, 0};
  effect.OnTriggerEnter(head);
  EXPECT_EQ(effect.target, (Vec3{-3, 8, 0}));
  EXPECT_TRUE(pool.ParticleQueue[1].empty());
  EXPECT_EQ(pool.OpParents->Child(52).transform().position(), (Vec3{-3, 8, 0}));
}

TEST(SortingLayerInMeshRenderer, PutsTheTextOfItsObjectIntoTheLayerWhenItStarts) {
  Engine engine;
  GameObject& sign = GameObject::Create("Sign");
  auto& text = sign.AddComponent<TextMesh>();
  auto& layer = sign.AddComponent<SortingLayerInMeshRenderer>();
  layer.sortingLayerName = "Front";
  layer.sortingOrder = 4;
  // The layer is applied on start, which comes with the first frame, so the fields set after
  // AddComponent still count.
  engine.Frame(1.0 / 60);
  EXPECT_EQ(text.sortingLayerName, "Front");
  EXPECT_EQ(text.sortingOrder, 4);
}

}  // namespace
