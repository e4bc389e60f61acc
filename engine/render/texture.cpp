#include "engine/render/texture.h"

#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/core/asset_files.h"
#include "engine/core/message_text.h"
#include "engine/render/builtins.h"

// stb_image's own code, kept private to this file so that no other user of
// stb in the program collides with it.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace engine {

Texture2D::Texture2D(int width, int height, Color32 fill) : width_(width), height_(height) {
  if (width <= 0 || height <= 0)
    throw ArgumentException("a texture needs a positive size, not " + std::to_string(width) + " x " +
                            std::to_string(height));
  pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
  for (std::size_t i = 0; i < pixels_.size(); i += 4) {
    pixels_[i] = fill.r;
    pixels_[i + 1] = fill.g;
    pixels_[i + 2] = fill.b;
    pixels_[i + 3] = fill.a;
  }
}

Texture2D& Texture2D::Create(int width, int height, Color32 fill) {
  return World::Current().AddAsset(std::make_unique<Texture2D>(width, height, fill));
}

Texture2D& Texture2D::WhiteTexture() { return render_detail::Builtins::Of(World::Current()).White(); }

Color32 Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_)
    throw IndexOutOfRangeException("pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside " +
                                   std::to_string(width_) + " x " + std::to_string(height_));
  const std::uint8_t* p = &pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

namespace {

// The decoder sizes its buffer for the image data by the chunk lengths the
// file declares, before it reads them, so a few bytes could ask for 2 GB.
// A PNG's chunks are walked first, and one that runs past the end of the
// file is refused.
void CheckPngChunks(const std::string& b, const std::string& file) {
  if (b.size() < 8 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return;  // the decoder says what it is not
  auto be32 = [&](std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
  };
  // Each chunk: length, type, data, checksum.
  for (std::size_t at = 8; at + 8 <= b.size();) {
    const std::uint32_t length = be32(at);
    if (b.size() - at < 12 || length > b.size() - at - 12)
      throw SceneLoadError(file + ": not a PNG image (a chunk of " + std::to_string(length) +
                           " bytes runs past the end of the file)");
    if (b.compare(at + 4, 4, "IEND") == 0) return;
    at += 12 + std::size_t{length};
  }
}

}  // namespace

struct TextureLoader {
  static std::unique_ptr<Asset> Load(World& world, const std::string& path) {
    const std::string file = Printable(path);
    const std::string bytes = ReadFileText(world.AssetsRoot() + "/" + path, file);
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()))
      throw SceneLoadError(file + ": too large for an image");
    CheckPngChunks(bytes, file);
    int w = 0, h = 0, channels = 0;
    const auto* begin = reinterpret_cast<const stbi_uc*>(bytes.data());
    if (stbi_info_from_memory(begin, static_cast<int>(bytes.size()), &w, &h, &channels) &&
        (w > Texture2D::kMaxFileSize || h > Texture2D::kMaxFileSize))
      throw SceneLoadError(file + ": an image of " + std::to_string(w) + " x " + std::to_string(h) +
                           " pixels; textures are at most " + std::to_string(Texture2D::kMaxFileSize) + " x " +
                           std::to_string(Texture2D::kMaxFileSize));
    stbi_uc* data = stbi_load_from_memory(begin, static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
      // The decoder's reason may quote bytes of the file (an unknown chunk's name).
      const char* why = stbi_failure_reason();
      throw SceneLoadError(file + ": not a PNG image (" + Printable(why ? why : "unreadable") + ")");
    }
    auto texture = std::make_unique<Texture2D>();
    texture->width_ = w;
    texture->height_ = h;
    texture->pixels_.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    // The file's rows run from the top; ours from the bottom.
    const std::size_t row = static_cast<std::size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
      std::memcpy(&texture->pixels_[static_cast<std::size_t>(h - 1 - y) * row],
                  data + static_cast<std::size_t>(y) * row, row);
    stbi_image_free(data);
    std::string name = path.substr(path.find_last_of('/') + 1);
    texture->SetName(name.substr(0, name.rfind('.')));
    return texture;
  }
};

std::unique_ptr<Asset> LoadTextureAsset(World& world, const std::string& path) {
  return TextureLoader::Load(world, path);
}

}  // namespace engine
