#pragma once
// Writes an SDL surface as a PNG file, and tells when the file could not be
// written. SDL_image's own file writer ignores failed writes: on a full disk
// it leaves an empty or cut file and reports success. Here the picture is
// encoded in memory first, then written and closed with every error checked;
// a file that could not be written whole is removed. Any thread, one surface
// at a time.

#include <SDL.h>

#include <string>

/// Writes surface to path as a PNG; false with error ("No space left on
/// device", ...) when it could not be written whole.
bool WritePngFile(SDL_Surface* surface, const std::string& path, std::string& error);
