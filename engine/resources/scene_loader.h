#pragma once
// Scene files (assets/scenes/*.json) to objects. A file is read and checked
// whole, then built into a detached scene that no engine sees yet: a broken
// file (bad JSON, unknown section, component type or field, wrong value,
// dangling or ambiguous reference, resource path leaving the resources
// folder) is refused with one message naming the file, the object path and
// what is wrong, and nothing of it is built. Building touches no engine
// state, so it may run on a loading thread.
//
//   {
//     "materials": { "Grey": { "color": "#808080" } },        // asset sections
//     "templates": { "Candy": { "components": [ ... ] } },    // not built
//     "objects": [ { "name": "Stages", "children": [ ... ] } ] // the scene's roots
//   }
//
// Objects are described in engine/resources/object_builder.h; references are
// object paths from a root ("Stages/Stage0/Goal"), in templates also "./..."
// from the template's root (engine/resources/template.h).

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/scene.h"
#include "engine/resources/component_registry.h"
#include "engine/resources/scene_assets.h"

/// A scene file built off the engine, not yet attached.
struct BuiltScene {
  std::unique_ptr<Scene> scene;
  /// The file's assets and templates.
  std::shared_ptr<SceneAssets> assets;
};

namespace SceneLoader {
/// Reads, checks and builds a scene file into a detached scene named after
/// the file. Without a result, error holds "<file>: <object path>: <what>".
/// progress, when given, is told fractions from 0 to 1 as roots are built.
/// Once stop is set the build gives up (no result, error ending "stopped"):
/// a load whose scene is no longer wanted ends soon.
std::optional<BuiltScene> Build(const std::filesystem::path& file, int buildIndex,
                                const ComponentRegistry& registry, std::string& error,
                                const std::function<void(float)>& progress = {},
                                const std::atomic<bool>* stop = nullptr);
/// The same from text already read; file only names it in messages.
std::optional<BuiltScene> BuildFromText(const std::string& text, const std::string& file,
                                        int buildIndex, const ComponentRegistry& registry,
                                        std::string& error,
                                        const std::function<void(float)>& progress = {},
                                        const std::atomic<bool>* stop = nullptr);
}  // namespace SceneLoader
