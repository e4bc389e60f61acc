#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class World;

// An RGBA8 image. Loaded from a PNG under assets/ ({"asset": "ui/x.png"}),
// or made in code. Rows run from the bottom up, so pixel (0, 0) is the
// bottom-left one and texture coordinate (0, 0) its corner.
class Texture2D : public Asset {
 public:
  // The widest and tallest a texture file may make one: what phones' GPUs
  // take, and 256 MB of pixels at most, which an asset's few bytes of
  // header can otherwise ask for.
  static constexpr int kMaxFileSize = 8192;

  Texture2D() = default;
  Texture2D(int width, int height, Color32 fill = {255, 255, 255, 255});
  // A texture made in code and owned by the current world.
  static Texture2D& Create(int width, int height, Color32 fill = {255, 255, 255, 255});
  // The current world's 4 x 4 opaque white texture: what an untextured
  // graphic draws with.
  static Texture2D& WhiteTexture();

  int Width() const { return width_; }
  int Height() const { return height_; }
  // width * height * 4 bytes.
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  std::vector<std::uint8_t>& Pixels() { return pixels_; }
  Color32 GetPixel(int x, int y) const;
  // Marks the pixels as changed since the last call, so that a drawing
  // backend that keeps a copy uploads them again.
  void Apply() { ++version_; }
  std::uint64_t Version() const { return version_; }

 private:
  friend struct TextureLoader;
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> pixels_;
  std::uint64_t version_ = 0;
};

// Reads a PNG image.
std::unique_ptr<Asset> LoadTextureAsset(World& world, const std::string& path);

}  // namespace engine
