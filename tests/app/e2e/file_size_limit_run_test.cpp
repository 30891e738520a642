// A file size limit (ulimit -f) stands in for a full disk: a write past it
// fails, the stores say so in their lines and the run ends with its exit code
// (0, or 3 when writes were lost), instead of the kernel ending it at the
// first write past the limit (SIGXFSZ).
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <string>

#include "tests/app/e2e/fishfling_run.h"

namespace fs = std::filesystem;

namespace {

// The limit of this process while it lives; a child started meanwhile keeps it.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
};

TEST(FileSizeLimitRun, WritesPastTheLimitFailAsOnAFullDiskAndTheRunEndsWithItsCode) {
  const fs::path dir = FreshRunDir("FileSizeLimitRun");
  FishflingRun run;
  {
    // Less than one store journal's reservation; the child's output fits.
    FileSizeLimit limit(40 * 1024);
    run = RunFishfling(dir, HeadlessArgs(dir, {"--seconds", "30"}));
  }
  ASSERT_NE(run.exitCode, -1) << "ended by a signal\n" << run.err;
  EXPECT_TRUE(run.exitCode == 0 || run.exitCode == 3) << run.exitCode << "\n" << run.err;
  EXPECT_NE(run.err.find("File too large"), std::string::npos) << run.err;
}

}  // namespace
