#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

/// A fresh folder path under the system's temporary folder, removed with its
/// contents at the end of the test. Not created: the code under test makes it.
struct TempFolder {
  std::string path;
  TempFolder() {
    static int count = 0;
    path = (std::filesystem::temp_directory_path() /
            ("fishfling-window-" + std::to_string(::getpid()) + "-" + std::to_string(++count)))
               .string();
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};
