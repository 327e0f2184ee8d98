// Screenshots and icons: a bitmap written to and read from a PNG file.
#pragma once

#include <string>

#include "platform/display/display.h"

namespace gdi {

// Writes the bitmap as an 8-bit RGB PNG. On failure returns false and says
// why in `error`; a partly written file is removed.
bool writePng(const display::Bitmap& bitmap, const std::string& path, std::string& error);

// Writes a bitmap of 0xAARRGGBB pixels with straight alpha as an 8-bit RGBA
// PNG; otherwise as writePng.
bool writePngWithAlpha(const display::Bitmap& bitmap, const std::string& path, std::string& error);

// Reads any PNG into 0x00RRGGBB pixels; transparency is dropped.
bool readPng(const std::string& path, display::Bitmap& out);

}  // namespace gdi
