#pragma once
// Loading the built scenes (BuildSettings) by index or name. Main thread only.
//
//   SceneManager::LoadScene("game");              // replaces the loaded scenes
//   auto op = SceneManager::LoadSceneAsync("game");
//   op->allowSceneActivation = false;             // held once built
//   ... op->progress() reaches 0.9 ...
//   op->allowSceneActivation = true;              // attached at the end of a frame
//
// A Single load unloads every scene except DontDestroyOnLoad's. A load asked
// for while a frame runs is attached at the end of that frame; outside a
// frame (start-up, tests) at once. A refused file writes one error line and
// changes nothing.

#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/resources/async_operation.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/scene_load_system.h"
#include "engine/resources/template.h"

namespace SceneManager {

/// The registry scene files are read with (ComponentRegistry::Default() unless
/// set); it must outlive every scene loaded with it.
void SetRegistry(const ComponentRegistry& registry);
const ComponentRegistry& Registry();

int sceneCountInBuildSettings();
/// Loads a built scene. False (with its error line) when there is no such
/// scene or its file is refused.
bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
/// Loads any scene file (tools, tests); its build index is -1.
bool LoadSceneFile(const std::filesystem::path& file, LoadSceneMode mode = LoadSceneMode::Single);

/// Starts loading a built scene on a loading thread. An unknown scene gives an
/// operation that is already done and failed.
std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view name,
                                               LoadSceneMode mode = LoadSceneMode::Single);
std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                               LoadSceneMode mode = LoadSceneMode::Single);
std::shared_ptr<AsyncOperation> LoadSceneFileAsync(const std::filesystem::path& file,
                                                   LoadSceneMode mode = LoadSceneMode::Single);

Scene& GetActiveScene();
/// A template of a loaded scene by name (the latest loaded first), or null.
std::shared_ptr<Template> FindTemplate(std::string_view name);

}  // namespace SceneManager
