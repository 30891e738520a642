/*
 * Loads scene texts through SceneManager and SceneLoader and checks the objects, fields and
 * messages that come out. Most tests go through Load, which writes the text to a file and has
 * SceneManager build it and attach it to the fixture's engine. The later ones call SceneLoader
 * directly, to see a built scene that no engine holds yet and a build that is told to stop. The
 * component registry, the resources root and the list behind Calls() are set up afresh for each
 * test. A load is all or nothing: one error refuses the whole file.
 */
#include "engine/resources/scene_loader.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/resources/resources.h"
#include "engine/resources/scene_manager.h"
#include "tests/engine/resources/test_components.h"

namespace {

// Gives each test its own registry, temporary folder and engine. Members are destroyed in reverse
// order, so the engine ends while the folder and the registry still exist.
class SceneLoaderTest : public ::testing::Test {
 protected:
  SceneLoaderTest() {
    RegisterTestComponents(registry);
    SceneManager::SetRegistry(registry);
    // The resources root is a subfolder, so the scene files written by Load lie beside it and not
    // inside it.
    Resources::SetRoot(dir.path() / "resources");
    // Calls() outlives a single test, so entries left by an earlier one would break the exact
    // comparisons below.
    Calls().clear();
  }
  ~SceneLoaderTest() override { Resources::SetRoot(defaultRoot); }
  // Each call writes the same file name, s.json, which is why the test of broken files can work
  // out the path in its expected messages once, before its loop.
  bool Load(const std::string& text) {
    return SceneManager::LoadSceneFile(dir.Write("s.json", text));
  }

  // Read while the members are initialised, before the constructor body changes the root; the
  // destructor puts it back for the tests that follow.
  const std::filesystem::path defaultRoot = Resources::Root();
  ComponentRegistry registry;
  TempDir dir;
  Engine engine;
};

struct BrokenCase {
  const char* what;
  const char* text;
  const char* error;  // the message after "resources: <file>: "
};

// Each file has a good first root, so a refused file shows that nothing of it
// was kept.
constexpr const char* kGoodRoot = R"({"name": "Good", "components": [{"type": "Probe"}]})";

// The messages say where the fault lies: object names joined by "/", then the component type, the
// field and, in a list, the index counted from zero. For the list [1, "x"] on object A that gives
// "A: Probe: list: [1]: expected a number, got a string". Materials and templates start with their
// section, as in "templates/Fish/Bone". An object without a name is given by its place, so the
// second root is "objects[1]". GOOD stands for kGoodRoot and is filled in by WithGoodRoot before
// the load.
const BrokenCase kBroken[] = {
    {"bad JSON", R"({"objects": [)", "not valid JSON: parse error at line 1"},
    {"unknown section", R"({"sounds": {}, "objects": []})", "unknown section \"sounds\""},
    {"nested too deep",
     "{\"objects\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
     "]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
     "nested deeper than 64 levels"},
    {"position past float range", R"({"objects": [GOOD, {"name": "A", "transform":
       {"position": [3.5e38, 0]}}]})",
     "A: transform.position: number 3.5e+38 out of range (-1000000 to 1000000)"},
    {"position past double range", R"({"objects": [GOOD, {"name": "A", "transform":
       {"position": [0, -1e308]}}]})",
     "A: transform.position: number -1e+308 out of range (-1000000 to 1000000)"},
    {"scale out of range", R"({"objects": [GOOD, {"name": "A", "transform": {"scale": 5000}}]})",
     "A: transform.scale: scale 5000.000000 out of range (-1000 to 1000)"},
    {"field past float range", R"({"objects": [GOOD, {"name": "A", "components": [{"type":
       "Probe", "fields": {"v3": [1, 2, 1e39]}}]}]})",
     "A: Probe: v3: number 1e+39 out of range (-1000000 to 1000000)"},
    {"control bytes in a name", R"({"objects": [GOOD, {"name": "A\u0001", "bogus": 1}]})",
     "A\\x01: unknown key \"bogus\""},
    {"unknown component", R"({"objects": [GOOD, {"name": "A", "children": [{"name": "B",
       "components": [{"type": "Nope"}]}]}]})",
     "A/B: unknown component type \"Nope\""},
    {"unknown field", R"({"objects": [GOOD, {"name": "A", "components": [{"type": "Probe",
       "fields": {"cuont": 1}}]}]})",
     "A: Probe: unknown field \"cuont\""},
    {"wrong type", R"({"objects": [GOOD, {"name": "A", "components": [{"type": "Probe",
       "fields": {"count": "three"}}]}]})",
     "A: Probe: count: expected an integer, got a string"},
    {"fraction for an integer", R"({"objects": [GOOD, {"name": "A", "components": [{"type":
       "Probe", "fields": {"count": 1.5}}]}]})",
     "A: Probe: count: expected an integer, got a number"},
    {"short vector", R"({"objects": [GOOD, {"name": "A", "components": [{"type": "Probe",
       "fields": {"v3": [1]}}]}]})",
     "A: Probe: v3: expected [x, y] or [x, y, z], got 1 items"},
    {"bad colour", R"({"objects": [GOOD, {"name": "A", "components": [{"type": "Probe",
       "fields": {"color": "#12345"}}]}]})",
     "A: Probe: color: colour \"#12345\" is not #rrggbb or #rrggbbaa"},
    {"bad list item", R"({"objects": [GOOD, {"name": "A", "components": [{"type": "Probe",
       "fields": {"list": [1, "x"]}}]}]})",
     "A: Probe: list: [1]: expected a number, got a string"},
    {"unknown enum value", R"({"objects": [GOOD, {"name": "A", "components": [{"type": "Probe",
       "fields": {"mode": "Asleep"}}]}]})",
     "A: Probe: mode: unknown value \"Asleep\" (one of: Idle, Busy)"},
    {"dangling reference", R"({"objects": [GOOD, {"name": "A", "components": [{"type": "Probe",
       "fields": {"target": "A/Missing"}}]}]})",
     "A: Probe: target: no object at \"A/Missing\""},
    {"dangling reference in a list", R"({"objects": [GOOD, {"name": "A", "components": [{"type":
       "Probe", "fields": {"targets": ["Good", "Gone"]}}]}]})",
     "A: Probe: targets: [1]: no object at \"Gone\""},
    {"reference to a missing component", R"({"objects": [GOOD, {"name": "A", "components":
       [{"type": "Probe", "fields": {"other": "B"}}]}, {"name": "B"}]})",
     "A: Probe: other: no Probe on \"B\""},
    {"ambiguous reference", R"({"objects": [GOOD, {"name": "A", "children": [{"name": "C"},
       {"name": "C"}], "components": [{"type": "Probe", "fields": {"target": "A/C"}}]}]})",
     "A: Probe: target: path \"A/C\" is ambiguous (2 objects)"},
    {"relative path outside a template", R"({"objects": [GOOD, {"name": "A", "components":
       [{"type": "Probe", "fields": {"target": "./B"}}]}]})",
     "A: Probe: target: relative path \"./B\" outside a template"},
    {"resource path leaving the folder", R"({"objects": [GOOD, {"name": "A", "components":
       [{"type": "Probe", "fields": {"file": "levels/../../keys.json"}}]}]})",
     "A: Probe: file: resource path \"levels/../../keys.json\" leaves the resources folder"},
    {"absolute resource path", R"({"objects": [GOOD, {"name": "A", "components": [{"type":
       "Probe", "fields": {"file": "/etc/passwd"}}]}]})",
     "A: Probe: file: resource path \"/etc/passwd\" is absolute"},
    {"unknown material", R"({"materials": {"Grey": {}}, "objects": [GOOD, {"name": "A",
       "components": [{"type": "Probe", "fields": {"material": "Blue"}}]}]})",
     "A: Probe: material: no entry \"Blue\" in \"materials\""},
    {"broken material", R"({"materials": {"Grey": {"color": true}}, "objects": [GOOD]})",
     "materials/Grey: color: expected [r, g, b], [r, g, b, a] or \"#rrggbb\", got a boolean"},
    {"unknown template", R"({"objects": [GOOD, {"name": "A", "components": [{"type": "Probe",
       "fields": {"spawn": "Nope"}}]}]})",
     "A: Probe: spawn: no template \"Nope\""},
    {"broken template", R"({"templates": {"Fish": {"children": [{"name": "Bone",
       "components": [{"type": "Probe", "fields": {"speed": "fast"}}]}]}}, "objects": [GOOD]})",
     "templates/Fish/Bone: Probe: speed: expected a number, got a string"},
    {"template reference to a missing scene object", R"({"templates": {"Fish": {"components":
       [{"type": "Probe", "fields": {"target": "Nowhere"}}]}}, "objects": [GOOD]})",
     "templates/Fish: Probe: target: no object at \"Nowhere\""},
    {"object without a name", R"({"objects": [GOOD, {"tag": "X"}]})",
     "objects[1]: an object needs a name"},
    {"unknown object key", R"({"objects": [GOOD, {"name": "A", "activ": false}]})",
     "A: unknown key \"activ\""},
    {"bad transform", R"({"objects": [GOOD, {"name": "A", "transform": {"position": [1]}}]})",
     "A: transform.position: expected [x, y] or [x, y, z], got 1 items"},
    {"bad active flag", R"({"objects": [GOOD, {"name": "A", "active": 1}]})",
     "A: active: expected true or false, got an integer"},
};

// Puts kGoodRoot in place of each GOOD in the text. The parameter is a copy, so the table stays as
// it is.
std::string WithGoodRoot(std::string text) {
  // The search starts from the front after each replacement and still ends, because the inserted
  // text holds "Good" but not "GOOD", and find tells upper case from lower.
  for (std::size_t at; (at = text.find("GOOD")) != std::string::npos;)
    text.replace(at, 4, kGoodRoot);
  return text;
}

TEST_F(SceneLoaderTest, BrokenFilesAreRefusedWholeWithOneError) {
  std::filesystem::path file = dir.path() / "s.json";
  for (const BrokenCase& c : kBroken) {
    SCOPED_TRACE(c.what);
    // A new sink for each case, so that the errors counted are those of this load alone.
    CaptureLogSink log;
    std::size_t scenesBefore = engine.Scenes().size();
    EXPECT_FALSE(Load(WithGoodRoot(c.text)));

    std::vector<std::string> errors;
    // Only lines of Error severity count; a load may log others without failing the test.
    for (auto& line : log.Lines())
      if (line.severity == LogSeverity::Error) errors.push_back(line.text);
    // Has to be an ASSERT, since errors[0] is read below. It also ends the whole test, so the
    // cases after a failing one are not run.
    ASSERT_EQ(errors.size(), 1u);
    std::string expected = "resources: " + file.string() + ": " + c.error;
    EXPECT_EQ(errors[0].substr(0, expected.size()), expected) << errors[0];
    EXPECT_EQ(engine.Scenes().size(), scenesBefore);
    // The good first root has a Probe, so a count of zero, no object "Good" and no recorded call
    // together show that nothing of the file was kept or woken.
    EXPECT_EQ(Probe::alive, 0);
    EXPECT_EQ(engine.Find("Good"), nullptr);
    EXPECT_TRUE(Calls().empty());
  }
}

TEST_F(SceneLoaderTest, MissingFileIsRefused) {
  CaptureLogSink log;
  EXPECT_FALSE(SceneManager::LoadSceneFile(dir.path() / "none.json"));
  EXPECT_TRUE(log.Has("resources: " + (dir.path() / "none.json").string() + ": cannot be read"));
}

TEST_F(SceneLoaderTest, BindsEveryKindOfField) {
  // Gives the "file" field below a real file under the resources root.
  dir.Write("resources/levels/one.json", "{}");
  // References are written as paths of object names from a root of the scene. Holder names objects
  // in another tree and, in "targets", itself. Spawn and material name entries of the "templates"
  // and "materials" sections instead.
  ASSERT_TRUE(Load(R"({
    "materials": {"Grey": {"color": "#80808040"}},
    "templates": {"Candy": {"components": [{"type": "Marker"}]}},
    "objects": [
      {"name": "Stages", "children": [
        {"name": "Stage0", "children": [{"name": "Goal", "tag": "Goal",
          "components": [{"type": "Probe", "fields": {"label": "goal"}}]}]}]},
      {"name": "Holder", "components": [{"type": "Probe", "fields": {
        "flag": true, "count": -7, "speed": 2.5, "precise": 0.125, "label": "hi",
        "v2": [1, 2], "v3": [3, 4], "color": [0.5, 0.25, 1], "list": [1, 2.5],
        "bits": [true, false], "mode": "Busy",
        "target": "Stages/Stage0/Goal", "other": "Stages/Stage0/Goal",
        "anchor": "Stages/Stage0", "targets": ["Stages", "Holder"],
        "spawn": "Candy", "material": "Grey", "file": "levels/one.json"}}]}
    ]})"));

  GameObject* goal = engine.Find("Stages/Stage0/Goal");
  GameObject* holder = engine.Find("Holder");
  // Both pointers are followed below, so the test has to end here if either object is missing.
  ASSERT_TRUE(goal && holder);
  Probe& p = *holder->GetComponent<Probe>();
  EXPECT_TRUE(p.flag);
  EXPECT_EQ(p.count, -7);
  EXPECT_FLOAT_EQ(p.speed, 2.5f);
  EXPECT_DOUBLE_EQ(p.precise, 0.125);
  EXPECT_EQ(p.label, "hi");
  EXPECT_EQ(p.v2, Vec2(1, 2));
  // Two numbers are enough for a three-part vector; z is then 0. In the same way the colour below
  // has three numbers and gets an alpha of 1.
  EXPECT_EQ(p.v3, Vec3(3, 4, 0));
  EXPECT_EQ(p.color, (Color{0.5f, 0.25f, 1, 1}));
  EXPECT_EQ(p.list, (std::vector<float>{1, 2.5f}));
  EXPECT_EQ(p.bits, (std::vector<bool>{true, false}));
  EXPECT_EQ(p.mode, ProbeMode::Busy);
  EXPECT_EQ(p.target.Get(), goal);
  // The same path as for target, but this field refers to a component, so it resolves to the Probe
  // on that object. The anchor field resolves to the object's transform.
  EXPECT_EQ(p.other.Get(), goal->GetComponent<Probe>());
  EXPECT_EQ(p.anchor.Get(), &engine.Find("Stages/Stage0")->transform());
  ASSERT_EQ(p.targets.size(), 2u);
  EXPECT_EQ(p.targets[1].Get(), holder);
  ASSERT_TRUE(p.spawn);
  EXPECT_EQ(p.spawn->name(), "Candy");
  ASSERT_TRUE(p.material);
  EXPECT_EQ(p.material->name, "Grey");
  // The last two digits of #80808040 are the alpha: hex 40 is 64, and 64 / 255 is about 0.251.
  EXPECT_NEAR(p.material->color.a, 64 / 255.0f, 1e-6);
  // The file gives a path relative to the resources root; the bound field holds the full path.
  EXPECT_EQ(p.file.file, dir.path() / "resources" / "levels/one.json");
  EXPECT_TRUE(p.targetAtAwake);
  EXPECT_EQ(goal->tag, "Goal");
  // Templates are not built into the scene.
  EXPECT_EQ(engine.Find("Candy"), nullptr);
}

TEST_F(SceneLoaderTest, ReadsHierarchyTransformAndActiveFlags) {
  // Rotation and scale are each given both as one number and as a list, and the checks below show
  // what each form means.
  ASSERT_TRUE(Load(R"({"objects": [
    {"name": "Root", "transform": {"position": [1, 2, 3], "rotation": 30, "scale": 2},
     "children": [
       {"name": "A", "transform": {"rotation": [10, 20, 45], "scale": [3, 4]}},
       {"name": "Off", "active": false, "components": [{"type": "Probe"}],
        "children": [{"name": "Under", "components": [{"type": "Probe"}]}]},
       {"name": "Disabled", "components": [{"type": "Probe", "enabled": false}]}]}]})"));
  GameObject& root = *engine.Find("Root");
  EXPECT_EQ(root.transform().localPosition(), Vec3(1, 2, 3));
  // A single rotation number turns about z only, so 30 becomes (0, 0, 30).
  EXPECT_EQ(root.transform().localEulerAngles(), Vec3(0, 0, 30));
  // A single scale number applies to all three axes, while the list [3, 4] on A leaves z at 1.
  EXPECT_EQ(root.transform().localScale(), Vec3(2, 2, 2));
  ASSERT_EQ(root.ChildCount(), 3);
  EXPECT_EQ(root.Child(0).name, "A");
  EXPECT_EQ(root.Child(0).transform().localEulerAngles(), Vec3(10, 20, 45));
  EXPECT_EQ(root.Child(0).transform().localScale(), Vec3(3, 4, 1));
  EXPECT_FALSE(root.Child(1).activeSelf());
  // Under has no "active" key of its own; it is inactive because its parent Off is.
  EXPECT_FALSE(engine.Find("Root/Off/Under")->activeInHierarchy());
  EXPECT_FALSE(engine.Find("Root/Disabled")->GetComponent<Probe>()->enabled());
  // Only the probe on an active object woke (a disabled component still wakes).
  EXPECT_EQ(Calls(), (std::vector<std::string>{"Awake Disabled"}));
}

TEST_F(SceneLoaderTest, FirstSceneLoadHooksRunAfterAttach) {
  Engine::ForgetFirstSceneLoad();  // an earlier test of this process loaded one
  bool sawScene = false;
  // The hook looks for Root at the moment it runs, so sawScene stays false if it runs before the
  // scene is attached or not at all.
  Engine::RunAfterFirstSceneLoad([&] { sawScene = Engine::Get().Find("Root") != nullptr; });
  ASSERT_TRUE(Load(R"({"objects": [{"name": "Root"}]})"));
  EXPECT_TRUE(sawScene);
}

TEST_F(SceneLoaderTest, BuildTouchesNoEngine) {
  std::string error;
  // The name and the build index are plain arguments here, with no file behind them. The scene is
  // named after the file name without its extension, so "mem.json" gives "mem".
  auto built = SceneLoader::BuildFromText(R"({"objects": [{"name": "Root", "components":
      [{"type": "Probe", "fields": {"target": "Root"}}]}]})",
                                          "mem.json", 3, registry, error);
  ASSERT_TRUE(built) << error;
  EXPECT_FALSE(built->scene->attached());
  EXPECT_EQ(built->scene->buildIndex(), 3);
  EXPECT_EQ(built->scene->name(), "mem");
  // The root was not switched off in the text; it counts as inactive because its scene is attached
  // to no engine. That is also why its Probe has not woken.
  EXPECT_FALSE(built->scene->Root(0).activeInHierarchy());
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(engine.Find("Root"), nullptr);
}

TEST_F(SceneLoaderTest, ABuildGivesUpAtTheNextObjectOnceStopIsSet) {
  // The progress callback sets this flag from inside the build, so the stop falls at the same
  // point on each run and needs no second thread.
  std::atomic<bool> stop{false};
  std::string error;
  // Stopped once the first root is built: the second is not.
  auto built = SceneLoader::BuildFromText(
      R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                      {"name": "B", "components": [{"type": "Probe"}]}]})",
      "mem.json", 0, registry, error, [&](float) { stop = true; }, &stop);
  EXPECT_FALSE(built.has_value());
  // The error names B, the object at which the build gave up, and not A, which was finished.
  EXPECT_EQ(error, "mem.json: B: stopped");
  // The Probe of A was already built when the stop came, so it has to be destroyed along with the
  // abandoned scene.
  EXPECT_EQ(Probe::alive, 0);
}

TEST_F(SceneLoaderTest, ABuildStoppedBeforeItStartsDoesNotReadItsFile) {
  // Already set when Build is called. The nullptr passed below stands in the place of the progress
  // callback, so a build can also be asked for without one.
  const std::atomic<bool> stop{true};
  std::string error;
  // A file that is not there: reading it would end with "cannot be read".
  auto built = SceneLoader::Build("no-such-scene.json", 0, registry, error, nullptr, &stop);
  EXPECT_FALSE(built.has_value());
  EXPECT_EQ(error, "no-such-scene.json: stopped");
}

}  // namespace
