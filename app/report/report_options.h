#pragma once
// What `fishfling report` is asked to do.

#include <filesystem>
#include <iostream>
#include <ostream>

struct ReportOptions {
  /// The data directory whose service stores are read.
  std::filesystem::path dataDir;
  /// When not empty, the stage funnel is also drawn into this PNG file.
  std::filesystem::path pngFile;
  /// When not empty, the whole report is also written into this XHTML page.
  std::filesystem::path htmlFile;
  /// Where the tables go, and where the one-line problems go.
  std::ostream* out = &std::cout;
  std::ostream* err = &std::cerr;
};
