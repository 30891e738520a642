/*
 * Encodes a surface into a byte vector through a small SDL stream, then writes the vector to disk
 * in one go. A failed encoding returns before the path is opened, so a file already there keeps
 * its contents; a failed write has truncated it by then.
 */
#include "engine/render_sdl/png_file.h"

#include <SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// An SDL_RWops that appends what is written to a byte vector.
SDL_RWops* VectorWriter(std::vector<unsigned char>& bytes) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  // The stream keeps only a pointer, so the vector must outlive it.
  rw->hidden.unknown.data1 = &bytes;
  rw->size = [](SDL_RWops* self) -> Sint64 {
    return static_cast<Sint64>(
        static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1)->size());
  };
  rw->seek = [](SDL_RWops*, Sint64, int) -> Sint64 { return SDL_SetError("not seekable"); };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* self, const void* data, size_t size, size_t count) -> size_t {
    auto* out = static_cast<std::vector<unsigned char>*>(self->hidden.unknown.data1);
    const auto* from = static_cast<const unsigned char*>(data);
    out->insert(out->end(), from, from + size * count);
    // SDL counts objects, not bytes: 4 objects of 3 bytes append 12 bytes and return 4.
    return count;
  };
  rw->close = [](SDL_RWops* self) -> int {
    SDL_FreeRW(self);
    return 0;
  };
  return rw;
}

bool WriteWhole(const std::vector<unsigned char>& bytes, const std::string& path,
                std::string& error) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  // Cleared so that an older error is not reported; a failure that sets none is reported as EIO.
  errno = 0;
  bool written =
      std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0;
  // Saved here because fclose may change errno.
  int writeError = errno;
  // Closing can reveal a failed write too, but an earlier failure keeps its own error.
  if (std::fclose(file) != 0 && written) {
    written = false;
    writeError = errno;
  }
  if (written) return true;
  error = std::strerror(writeError != 0 ? writeError : EIO);
  // No cut picture is left behind (a device such as /dev/full is left alone).
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) std::filesystem::remove(path, ec);
  return false;
}

}  // namespace

bool WritePngFile(SDL_Surface* surface, const std::string& path, std::string& error) {
  std::vector<unsigned char> bytes;
  SDL_RWops* rw = VectorWriter(bytes);
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  // The 1 leaves closing the stream to SDL_image.
  if (IMG_SavePNG_RW(surface, rw, 1) != 0) {
    error = IMG_GetError();
    return false;
  }
  return WriteWhole(bytes, path, error);
}
