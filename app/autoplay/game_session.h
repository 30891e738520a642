#pragma once
// Loads the game scene into the current engine with every module's
// components registered: the one scene builder that the autoplay tests, the
// benchmarks and the level tools share. Main thread only.

#include <filesystem>
#include <memory>
#include <string>

class ComponentRegistry;
class Scene;
class SceneAssets;

class GameSession {
 public:
  /// The registry with the components of every engine module, of the SDK's
  /// scenes and of the game.
  static const ComponentRegistry& Registry();
  /// The game scene file of the source tree.
  static std::filesystem::path DefaultScenePath();

  /// Builds the scene file and attaches it to the current engine (its
  /// objects wake inside this call). False with error when the file is
  /// refused. Telling the engine that a scene has loaded is the caller's.
  bool Load(const std::filesystem::path& file, std::string& error);
  /// Same from text; file names it in messages.
  bool LoadText(const std::string& text, const std::string& file, std::string& error);
  /// The scene built last (null before a load).
  Scene* scene() const { return scene_; }

 private:
  bool Attach(struct BuiltScene built);
  std::shared_ptr<SceneAssets> assets_;
  Scene* scene_ = nullptr;
};
