#pragma once
#include <string>

#include "engine/render/texture.h"

namespace engine {

// Writes the texture as a PNG file (top row first, as image files are).
// Throws std::runtime_error when the file cannot be written.
void WritePng(const Texture2D& image, const std::string& path);

}  // namespace engine
