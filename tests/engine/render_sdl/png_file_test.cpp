#include "engine/render_sdl/png_file.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "testing/file_size_limit.h"
#include "testing/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using SurfacePtr = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;

SurfacePtr Picture(int width, int height) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32),
                     &SDL_FreeSurface);
  // Stripes, so that the picture does not compress to next to nothing.
  for (int y = 0; y < height; ++y) {
    SDL_Rect row{0, y, width, 1};
    SDL_FillRect(surface.get(), &row, SDL_MapRGBA(surface->format, y * 7, y * 13, y * 29, 255));
  }
  return surface;
}

TEST(PngFile, WritesAPictureThatReadsBackAtItsSize) {
  const TempDir dir;
  SurfacePtr picture = Picture(90, 160);
  std::string error;
  ASSERT_TRUE(WritePngFile(picture.get(), (dir / "shot.png").string(), error)) << error;
  SurfacePtr back(IMG_Load((dir / "shot.png").c_str()), &SDL_FreeSurface);
  ASSERT_TRUE(back) << IMG_GetError();
  EXPECT_EQ(back->w, 90);
  EXPECT_EQ(back->h, 160);
}

struct UnwritablePlace {
  std::string name;
  std::string path;  // "" : a file in the test's folder, past the size limit
  std::string error;
};

void PrintTo(const UnwritablePlace& p, std::ostream* out) {
  *out << p.name;
}

class PngFileUnwritable : public testing::TestWithParam<UnwritablePlace> {};

// SDL_image's own writer reports success on a full disk and leaves a cut
// file; here the failure is told and no cut picture stays.
TEST_P(PngFileUnwritable, FailsWithTheReasonAndLeavesNoCutPicture) {
  const TempDir dir;
  const std::string path = GetParam().path.empty() ? (dir / "shot.png").string() : GetParam().path;
  SurfacePtr picture = Picture(540, 960);
  std::string error;
  bool written = true;
  {
    FileSizeLimit limit(1024);
    written = WritePngFile(picture.get(), path, error);
  }
  EXPECT_FALSE(written);
  EXPECT_EQ(error, GetParam().error);
  if (GetParam().path.empty()) {
    EXPECT_FALSE(fs::exists(path));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, PngFileUnwritable,
    testing::Values(UnwritablePlace{"AFullDisk", "/dev/full", "No space left on device"},
                    UnwritablePlace{"PastTheFileSizeLimit", "", "File too large"},
                    UnwritablePlace{"AMissingFolder", "/nonexistent-fishfling/shot.png",
                                    "No such file or directory"}),
    [](const testing::TestParamInfo<UnwritablePlace>& info) { return info.param.name; });

}  // namespace
