/*
 * Saves a texture as an RGBA PNG, reversing its bottom-up rows before stb_image_write encodes
 * them.
 */
#include "engine/render/image_file.h"

#include <cstring>
#include <stdexcept>
#include <vector>

// Private to this file, like stb_image in texture.cpp.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace engine {

void WritePng(const Texture2D& image, const std::string& path) {
  // Four bytes per pixel without row padding; this is both the copy length and the stride.
  const std::size_t row = static_cast<std::size_t>(image.Width()) * 4;
  std::vector<unsigned char> flipped(image.Pixels().size());
  // With height 3, row 0 lands in row 2.
  for (int y = 0; y < image.Height(); ++y)
    std::memcpy(&flipped[static_cast<std::size_t>(image.Height() - 1 - y) * row],
                &image.Pixels()[static_cast<std::size_t>(y) * row], row);
  if (!stbi_write_png(path.c_str(), image.Width(), image.Height(), 4, flipped.data(), static_cast<int>(row)))
    throw std::runtime_error("cannot write the image " + path);
}

}  // namespace engine
