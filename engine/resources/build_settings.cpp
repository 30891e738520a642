/*
 * Keeps one process-wide build file path and the scene list read from it. The list is loaded by
 * the first Scenes or IndexOf call and then served as copies, until SetBuildFile drops it. One
 * mutex guards both, so the path and the list change together.
 */
#include "engine/resources/build_settings.h"

#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/log/escaped_text.h"
#include "engine/log/log.h"
#include "engine/resources/json_file.h"

namespace {

struct State {
  std::mutex mutex;
  std::filesystem::path file = std::filesystem::path(FISHFLING_ASSET_DIR) / "scenes" / "build.json";
  std::optional<std::vector<BuildSettings::Entry>> scenes;
};
State& TheState() {
  static State state;
  return state;
}

// Steps are compared whole: "levels/a..b.json" passes, while "../a.json", "/a.json" and an empty
// name do not.
bool SafeName(const std::filesystem::path& p) {
  if (p.empty() || p.is_absolute() || p.has_root_name()) return false;
  for (const auto& step : p)
    if (step == "..") return false;
  return true;
}

std::vector<BuildSettings::Entry> Read(const std::filesystem::path& file) {
  std::string why;
  nlohmann::json doc = JsonFile::Read(file, why).value_or(nlohmann::json());
  auto list = doc.is_object() ? doc.find("scenes") : doc.end();
  if (!doc.is_object() || list == doc.end() || !list->is_array()) {
    Debug::LogError("resources: " + EscapedText(file.string()) +
                    ": cannot be read as a build list ({\"scenes\": [files...]})");
    return {};
  }
  std::vector<BuildSettings::Entry> scenes;
  for (const nlohmann::json& item : *list) {
    // A non-string entry becomes an empty name, which SafeName refuses.
    std::filesystem::path name = item.is_string() ? item.get<std::string>() : "";
    if (!SafeName(name)) {
      Debug::LogError("resources: " + EscapedText(file.string()) + ": bad scene file " +
                      EscapedText(item.dump()));
      // One bad entry empties the whole list; skipping it would shift the build index of the
      // scenes after it.
      return {};
    }
    scenes.push_back({name.stem().string(), file.parent_path() / name});
  }
  return scenes;
}

}  // namespace

namespace BuildSettings {

void SetBuildFile(std::filesystem::path file) {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  s.file = std::move(file);
  s.scenes.reset();
}

std::filesystem::path BuildFile() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  return s.file;
}

std::vector<Entry> Scenes() {
  State& s = TheState();
  std::lock_guard lock(s.mutex);
  // An unreadable file is remembered as an empty list, so its error is logged once and not on each
  // call.
  if (!s.scenes) s.scenes = Read(s.file);
  return *s.scenes;
}

int IndexOf(std::string_view name) {
  // When two entries share a name, the lower index wins.
  std::vector<Entry> scenes = Scenes();
  for (std::size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace BuildSettings
