#pragma once
// The list of built scenes and their indexes, read from a build file
// (assets/scenes/build.json by default):
//
//   { "scenes": ["splash.json", "game.json", "sdk_test.json"] }
//
// Scene files are named relative to the build file's folder; a scene's name
// is its file name without extension, its build index its place in the list.
// Set the file before loading starts; reads may come from any thread.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace BuildSettings {

struct Entry {
  std::string name;
  std::filesystem::path file;
};

/// Uses another build file (tests); the list is read again on next use.
void SetBuildFile(std::filesystem::path file);
std::filesystem::path BuildFile();

/// The built scenes in order; empty with an error line when the build file
/// cannot be read.
std::vector<Entry> Scenes();
/// The index of the scene called name, or -1.
int IndexOf(std::string_view name);

}  // namespace BuildSettings
