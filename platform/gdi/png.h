// Screenshots: the framebuffer to and from PNG files.
#pragma once

#include <string>

#include "platform/display/display.h"

namespace gdi {

bool writePng(const display::Bitmap& bitmap, const std::string& path, std::string& error);
bool readPng(const std::string& path, display::Bitmap& out);

}  // namespace gdi
