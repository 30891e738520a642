/*
 * Checks what Instantiate makes of a template that was loaded from a scene file. The fixture
 * registers the test components, loads a scene from a temporary folder and takes the Fish template
 * from the spawn field of World's Probe. The tests then look at handles, activity and the shared
 * Calls() list, which they clear before the step whose wake-ups they check.
 */
#include "engine/resources/template.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/resources/scene_manager.h"
#include "tests/engine/resources/test_components.h"

namespace {

class TemplateTest : public ::testing::Test {
 protected:
  // The registry has to be filled and set before the load, which looks up Probe and the materials
  // by their registered names. The members below are built before this body runs, so the engine
  // already exists here.
  TemplateTest() {
    RegisterTestComponents(registry);
    SceneManager::SetRegistry(registry);
    Calls().clear();
    EXPECT_TRUE(SceneManager::LoadSceneFile(dir.Write("s.json", R"({
      "materials": {"Scale": {"color": [0, 1, 0]}},
      "templates": {
        "Fish": {"tag": "Player", "transform": {"position": [1, 0]}, "components": [
            {"type": "Probe", "fields": {"target": "./Bone0/Tail", "other": "./Bone0",
                                         "anchor": ".", "material": "Scale",
                                         "targets": ["World/Goal", "./Bone0"],
                                         "spawn": "Bubble"}}],
          "children": [{"name": "Bone0", "components": [{"type": "Probe",
              "fields": {"target": "."}}],
            "children": [{"name": "Tail"}]}]},
        "Bubble": {"name": "Bubble", "active": false, "components": [{"type": "Probe"}]}
      },
      "objects": [{"name": "World", "children": [{"name": "Goal"}],
                   "components": [{"type": "Probe", "fields": {"spawn": "Fish"}}]}]
    })")));
    world = engine.Find("World");
    fish = world->GetComponent<Probe>()->spawn;
  }

  ComponentRegistry registry;
  TempDir dir;
  Engine engine;
  GameObject* world = nullptr;
  std::shared_ptr<Template> fish;
};

TEST_F(TemplateTest, CopiesAreIndependentAndReferToThemselves) {
  ASSERT_TRUE(fish);
  GameObject* a = Instantiate(*fish);
  GameObject* b = Instantiate(*fish, world);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->name, "Fish");
  EXPECT_EQ(a->tag, "Player");
  EXPECT_EQ(a->transform().localPosition(), Vec3(1, 0, 0));
  EXPECT_EQ(b->parent(), world);

  // Paths starting with a dot resolve inside the copy, others in the scene: "./Bone0/Tail" gives a
  // different object for a and b, "World/Goal" the same one for both. Bone0's own "." gives the
  // copy's root, not Bone0.
  for (GameObject* copy : {a, b}) {
    Probe& p = *copy->GetComponent<Probe>();
    EXPECT_EQ(p.target.Get(), copy->Find("Bone0/Tail"));
    EXPECT_EQ(p.other.Get(), copy->Find("Bone0")->GetComponent<Probe>());
    EXPECT_EQ(p.anchor.Get(), &copy->transform());
    EXPECT_EQ(p.targets[0].Get(), engine.Find("World/Goal"));
    EXPECT_EQ(p.targets[1].Get(), copy->Find("Bone0"));
    EXPECT_EQ(copy->Find("Bone0")->GetComponent<Probe>()->target.Get(), copy);
    EXPECT_TRUE(p.targetAtAwake);
  }
  // Assets are shared between copies, field values are not.
  EXPECT_EQ(a->GetComponent<Probe>()->material, b->GetComponent<Probe>()->material);
  a->GetComponent<Probe>()->count = 5;
  EXPECT_EQ(b->GetComponent<Probe>()->count, 0);
  Destroy(*a);
  engine.Frame(1.0 / 60);
  EXPECT_TRUE(b->Find("Bone0/Tail"));
  EXPECT_TRUE(b->GetComponent<Probe>()->target);
}

TEST_F(TemplateTest, InstantiateWakesTheCopyInsideTheCall) {
  Calls().clear();
  GameObject* a = Instantiate(*fish);
  ASSERT_TRUE(a);
  // The parent wakes before its child; Tail has no Probe and so leaves no entry.
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake Fish", "Awake Bone0"}));
  EXPECT_TRUE(a->activeInHierarchy());
}

TEST_F(TemplateTest, AnInactiveTemplateGivesAnInactiveCopy) {
  auto bubble = Instantiate(*fish)->GetComponent<Probe>()->spawn;
  ASSERT_TRUE(bubble);
  // Instantiating the Fish above recorded wake-ups of its own, so the list is emptied after it.
  Calls().clear();
  GameObject* copy = Instantiate(*bubble);
  ASSERT_TRUE(copy);
  EXPECT_FALSE(copy->activeSelf());
  EXPECT_TRUE(Calls().empty());
  copy->SetActive(true);
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake Bubble"}));
}

TEST_F(TemplateTest, TemplatesCanBeFoundByName) {
  EXPECT_EQ(SceneManager::FindTemplate("Fish"), fish);
  EXPECT_TRUE(SceneManager::FindTemplate("Bubble"));
  EXPECT_FALSE(SceneManager::FindTemplate("Shark"));
}

TEST_F(TemplateTest, AMissingSceneObjectRefusesTheCopy) {
  Destroy(*engine.Find("World/Goal"));
  // The frame completes the removal before the sink starts to count lines.
  engine.Frame(1.0 / 60);
  CaptureLogSink log;
  Calls().clear();
  EXPECT_EQ(Instantiate(*fish), nullptr);
  EXPECT_EQ(log.Count("resources: "), 1);
  EXPECT_TRUE(log.HasSubstring("templates/Fish: Probe: targets: [0]: no object at \"World/Goal\""));
  EXPECT_TRUE(Calls().empty());
  // A frame later there is still no Fish, so the refused copy left no half-built object behind.
  engine.Frame(1.0 / 60);
  EXPECT_EQ(engine.Find("Fish"), nullptr);
}

}  // namespace
