/*
 * Turns a request for a scene, by index, name or file, into a load that ends in SceneLoadSystem. A
 * name is resolved to an index and an index to a file, and from there both kinds of load use
 * SceneLoader::Build: LoadNow runs it on the calling thread and activates the result, while
 * StartAsync wraps it in a job for the system. The registry pointer is shared by all loads, and
 * each one takes it as it stands when the load starts.
 */
#include "engine/resources/scene_manager.h"

#include "engine/log/log.h"
#include "engine/resources/build_settings.h"

namespace {

// Hands out the pointer itself by reference, so that SetRegistry can replace it. The registry is
// not copied, and the default is looked up at the first call.
const ComponentRegistry*& RegistryRef() {
  static const ComponentRegistry* registry = &ComponentRegistry::Default();
  return registry;
}

SceneLoadSystem& System() {
  return Engine::Get().GetSystem<SceneLoadSystem>();
}

bool Lookup(int buildIndex, BuildSettings::Entry& entry) {
  std::vector<BuildSettings::Entry> scenes = BuildSettings::Scenes();
  // With three scenes the indexes 0 to 2 pass, while -1 and 3 are reported and leave entry
  // untouched.
  if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size())) {
    Debug::LogError("resources: no scene with build index " + std::to_string(buildIndex) + " (" +
                    std::to_string(scenes.size()) + " in " + BuildSettings::BuildFile().string() +
                    ")");
    return false;
  }
  entry = scenes[buildIndex];
  return true;
}

int IndexOrReport(std::string_view name) {
  int index = BuildSettings::IndexOf(name);
  if (index < 0)
    Debug::LogError("resources: no scene \"" + std::string(name) + "\" in " +
                    BuildSettings::BuildFile().string());
  return index;
}

bool LoadNow(const std::filesystem::path& file, int buildIndex, LoadSceneMode mode) {
  // Sent before the file is read, so it also goes out for a load that is then refused.
  Engine::NotifySceneLoading();
  std::string error;
  std::optional<BuiltScene> built = SceneLoader::Build(file, buildIndex, *RegistryRef(), error);
  if (!built) {
    Debug::LogError("resources: " + error);
    return false;
  }
  System().Activate(std::move(*built), mode);
  return true;
}

std::shared_ptr<AsyncOperation> StartAsync(std::filesystem::path file, int buildIndex,
                                           LoadSceneMode mode) {
  Engine::NotifySceneLoading();
  // Taken on the calling thread and captured as a plain pointer: a later SetRegistry does not
  // change a load already started, and the old registry must stay alive until that load is done.
  const ComponentRegistry* registry = RegistryRef();
  return System().StartAsync(
      [file = std::move(file), buildIndex, registry](const std::function<void(float)>& progress,
                                                     const std::atomic<bool>& stop) {
        std::string error;
        auto built = SceneLoader::Build(file, buildIndex, *registry, error, progress, &stop);
        // A load given up because its scene is no longer wanted is no error.
        if (!built && !stop) Debug::LogError("resources: " + error);
        return built;
      },
      mode);
}

}  // namespace

namespace SceneManager {

void SetRegistry(const ComponentRegistry& registry) {
  RegistryRef() = &registry;
}
const ComponentRegistry& Registry() {
  return *RegistryRef();
}

int sceneCountInBuildSettings() {
  return static_cast<int>(BuildSettings::Scenes().size());
}

bool LoadScene(int buildIndex, LoadSceneMode mode) {
  BuildSettings::Entry entry;
  return Lookup(buildIndex, entry) && LoadNow(entry.file, buildIndex, mode);
}

bool LoadScene(std::string_view name, LoadSceneMode mode) {
  int index = IndexOrReport(name);
  // IndexOrReport has already logged an unknown name; stopping here keeps Lookup from logging a
  // second error for its negative index.
  return index >= 0 && LoadScene(index, mode);
}

bool LoadSceneFile(const std::filesystem::path& file, LoadSceneMode mode) {
  return LoadNow(file, -1, mode);
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
  BuildSettings::Entry entry;
  if (!Lookup(buildIndex, entry)) return System().Refused();
  return StartAsync(entry.file, buildIndex, mode);
}

std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name, LoadSceneMode mode) {
  int index = IndexOrReport(name);
  if (index < 0) return System().Refused();
  return LoadSceneAsync(index, mode);
}

std::shared_ptr<AsyncOperation> LoadSceneFileAsync(const std::filesystem::path& file,
                                                   LoadSceneMode mode) {
  return StartAsync(file, -1, mode);
}

Scene& GetActiveScene() {
  return Engine::Get().ActiveScene();
}

std::shared_ptr<Template> FindTemplate(std::string_view name) {
  return System().FindTemplate(name);
}

}  // namespace SceneManager
