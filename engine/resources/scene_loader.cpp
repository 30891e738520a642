/*
 * Turns the JSON text of a scene into a detached Scene and the SceneAssets it was read with. Build
 * reads the file and hands its text to BuildFromText, which runs BuildChecked: parse, check the
 * sections, create the roots, bind them, make the assets, try out the templates. The first step
 * that fails ends the build with a message, and the half-built scene goes with the local that owns
 * it. The assets own the parsed document and are returned together with the scene.
 */
#include "engine/resources/scene_loader.h"

#include "engine/log/escaped_text.h"
#include "engine/resources/json_file.h"
#include "engine/resources/object_builder.h"

namespace {

// A root without a string name is told by its position: the third one reads objects[2].
std::string RootWhere(const nlohmann::json& desc, std::size_t index) {
  if (desc.is_object() && desc.contains("name") && desc["name"].is_string())
    return desc["name"].get<std::string>();
  return "objects[" + std::to_string(index) + "]";
}

bool CheckSections(const nlohmann::json& doc, const ComponentRegistry& registry,
                   std::string& error) {
  if (!doc.is_object()) {
    error = "expected an object of sections, got " + JsonKind(doc);
    return false;
  }
  for (auto& [key, value] : doc.items()) {
    if (key == "objects") {
      if (!value.is_array()) error = "objects: expected an array, got " + JsonKind(value);
    } else if (key == "templates") {
      if (!value.is_object())
        error = "templates: expected an object of named trees, got " + JsonKind(value);
    } else if (!registry.assets().Find(key)) {
      error = "unknown section \"" + key + "\"";
    }
    // Any text in error counts as a failure of the section just checked, so the caller must pass
    // an empty string.
    if (!error.empty()) return false;
  }
  return true;
}

// Builds every template once into a scratch scene, so that a template that
// could not be instantiated refuses its file.
bool CheckTemplates(const std::shared_ptr<SceneAssets>& assets, const Scene& scene,
                    std::string& error) {
  auto section = assets->document().find("templates");
  if (section == assets->document().end()) return true;
  for (auto& [name, tree] : section->items()) {
    Scene scratch("template " + name);
    ObjectBuilder builder(assets);
    // The builder gets the file's own scene for its paths, while the objects go into scratch,
    // which is dropped after each template.
    builder.SetPathScene(&scene);
    GameObject* root = builder.Create(tree, &scratch, nullptr, "templates/" + name, false, name);
    if (root) builder.UseAsTemplateRoot(root);
    if (!root || !builder.BindAll()) {
      error = builder.error();
      return false;
    }
  }
  return true;
}

std::optional<BuiltScene> BuildChecked(const std::string& text, const std::string& file,
                                       int buildIndex, const ComponentRegistry& registry,
                                       std::string& error,
                                       const std::function<void(float)>& progress,
                                       const std::atomic<bool>* stop) {
  std::optional<nlohmann::json> parsed = JsonFile::Parse(text, error, stop);
  if (!parsed) {
    error = file + ": " + error;
    return std::nullopt;
  }
  nlohmann::json doc = std::move(*parsed);
  std::string why;
  if (!CheckSections(doc, registry, why)) {
    error = file + ": " + why;
    return std::nullopt;
  }
  auto assets = std::make_shared<SceneAssets>(registry, file, std::move(doc));
  std::string name = std::filesystem::path(file).stem().string();
  auto scene = std::make_unique<Scene>(name, buildIndex);

  ObjectBuilder builder(assets);
  builder.SetPathScene(scene.get());
  builder.SetStop(stop);
  // A file without an objects section is valid and gives an empty scene.
  static const nlohmann::json kNone = nlohmann::json::array();
  auto objects = assets->document().find("objects");
  const nlohmann::json& roots = objects == assets->document().end() ? kNone : *objects;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    if (!builder.Create(roots[i], scene.get(), nullptr, RootWhere(roots[i], i))) {
      error = file + ": " + builder.error();
      return std::nullopt;
    }
    // Creating the roots makes up the first 0.8: with four of them the calls get 0.2, 0.4, 0.6 and
    // 0.8. The 1.0 is told only once the steps below have passed.
    if (progress) progress(0.8f * static_cast<float>(i + 1) / static_cast<float>(roots.size()));
  }
  // Binding waits until all roots exist, so that a reference can name one further down the file.
  // Templates come last because they are given the finished scene.
  if (!builder.BindAll() || !assets->MakeAll(why) || !CheckTemplates(assets, *scene, why)) {
    // An empty builder error means that a step after BindAll failed, and why holds its message.
    error = file + ": " + (builder.error().empty() ? why : builder.error());
    return std::nullopt;
  }
  if (progress) progress(1.0f);
  return BuiltScene{std::move(scene), std::move(assets)};
}

}  // namespace

namespace SceneLoader {

std::optional<BuiltScene> Build(const std::filesystem::path& file, int buildIndex,
                                const ComponentRegistry& registry, std::string& error,
                                const std::function<void(float)>& progress,
                                const std::atomic<bool>* stop) {
  std::optional<std::string> text = JsonFile::ReadText(file, error, JsonFile::kMaxBytes, stop);
  if (!text) {
    // Only the path is escaped here; messages of a failed build are escaped whole in
    // BuildFromText.
    error = EscapedText(file.string()) + ": " + error;
    return std::nullopt;
  }
  return BuildFromText(*text, file.string(), buildIndex, registry, error, progress, stop);
}

std::optional<BuiltScene> BuildFromText(const std::string& text, const std::string& file,
                                        int buildIndex, const ComponentRegistry& registry,
                                        std::string& error,
                                        const std::function<void(float)>& progress,
                                        const std::atomic<bool>* stop) {
  std::optional<BuiltScene> built =
      BuildChecked(text, file, buildIndex, registry, error, progress, stop);
  // Names and keys of the file are quoted in messages: one printable line.
  if (!built) error = EscapedText(error, 2000);
  return built;
}

}  // namespace SceneLoader
