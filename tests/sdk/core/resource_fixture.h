#pragma once
// A private resources folder for one test: settings assets are written into
// it and the SDK's lookup is pointed at it.

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/resources/resources.h"
#include "sdk/core/resource_assets.h"

class ResourceFolder {
 public:
  ResourceFolder() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    root_ = std::filesystem::path(FISHFLING_BINARY_DIR) / "test-resources" /
            (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_);
    SetResourcesRoot(root_);
  }
  ~ResourceFolder() {
    SetResourcesRoot(previous_);  // the next test finds the root it started with
    std::filesystem::remove_all(root_);
  }

  /// Writes text to resources/relative, creating its folders.
  void Write(const std::string& relative, const std::string& text) const {
    auto file = root_ / relative;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
  }
  /// Writes a settings asset with the given extra fields ("" for none).
  void WriteSettings(const std::string& relative, const std::string& fields = "") const {
    Write(relative, "{\"type\": \"SolvanySettings\"" + (fields.empty() ? "" : ", " + fields) + "}");
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  const std::filesystem::path previous_ = Resources::Root();
  std::filesystem::path root_;
};
