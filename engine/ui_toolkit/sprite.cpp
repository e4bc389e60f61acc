/*
 * Builds sprites from an image path, a JSON description or code, and converts their pixel
 * rectangles into the texture coordinates that UI meshes sample with. Loading works in order of
 * dependency: the texture is settled first, because its size is the default rectangle, and the
 * remaining keys then override the field defaults. Bad input throws SceneLoadError before the
 * half-filled sprite leaves the loader. The coordinate getters store nothing and compute from the
 * current fields at each call.
 */
#include "engine/ui_toolkit/sprite.h"

#include "engine/core/asset_json.h"
#include "engine/core/message_text.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"

namespace engine {

Sprite::Sprite(Texture2D* texture, const Rect& rect, const Vector4& border, const Vector4& padding, float pixelsPerUnit,
               SpritePackingMode packingMode)
    : texture_(texture),
      rect_(rect),
      border_(border),
      padding_(padding),
      pixelsPerUnit_(pixelsPerUnit),
      packingMode_(packingMode) {}

Sprite& Sprite::Create(Texture2D* texture, const Rect& rect, const Vector4& border, const Vector4& padding,
                       float pixelsPerUnit, SpritePackingMode packingMode) {
  return World::Current().AddAsset(
      std::make_unique<Sprite>(texture, rect, border, padding, pixelsPerUnit, packingMode));
}

// Padding comes off both sides, so the size loses two of its values. Rect (10, 20, 100, 50) with
// padding (1, 2, 3, 4) gives (11, 22, 96, 44).
Rect Sprite::GetTextureRect() const {
  return {rect_.x + padding_.x, rect_.y + padding_.y, rect_.width - padding_.x - padding_.z,
          rect_.height - padding_.y - padding_.w};
}

namespace {
Vector4 ToUV(float xMin, float yMin, float xMax, float yMax, const Sprite& s) {
  const float w = static_cast<float>(s.TextureWidth()), h = static_cast<float>(s.TextureHeight());
  // A sprite without a texture reports size 0, so this avoids dividing by zero and yields all-zero
  // coordinates.
  if (w <= 0 || h <= 0) return Vector4(0);
  return {xMin / w, yMin / h, xMax / w, yMax / h};
}
}  // namespace

Vector4 Sprite::GetOuterUV() const {
  const Rect t = GetTextureRect();
  return ToUV(t.xMin(), t.yMin(), t.xMax(), t.yMax(), *this);
}

Vector4 Sprite::GetInnerUV() const {
  // The border is measured from the full rectangle, not the padded one, so padding does not move
  // the inner edges. With x 10, width 100 and side borders of 8, the inner edges lie at 18 and 102
  // pixels.
  return ToUV(rect_.xMin() + border_.x, rect_.yMin() + border_.y, rect_.xMax() - border_.z, rect_.yMax() - border_.w,
              *this);
}

// A friend of Sprite, so it can fill the private fields one at a time.
struct SpriteLoader {
  static std::unique_ptr<Asset> Load(World& world, const std::string& path) {
    auto sprite = std::make_unique<Sprite>();
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    std::string name = path.substr(path.find_last_of('/') + 1);
    // Only the last extension is cut: "ui/a.b.png" becomes "a.b", and a name without a dot stays
    // whole.
    sprite->SetName(name.substr(0, name.rfind('.')));
    // Any other ending is taken as an image. The comparison is case-sensitive.
    if (!path.ends_with(".json")) {
      Texture2D* texture = world.LoadAsset<Texture2D>(path);
      sprite->texture_ = texture;
      sprite->rect_ = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
      return sprite;
    }
    const Json doc = ReadAssetJson(world, path);
    const std::string file = Printable(path);
    if (!doc.is_object()) throw SceneLoadError(file + ": expected an object");
    asset_json::CheckKeys(doc, {"texture", "textureSize", "rect", "border", "padding", "pixelsPerUnit", "packingMode"},
                          file);
    std::string texturePath;
    Vector2 textureSize(0);
    if (asset_json::ReadKey(doc, "texture", texturePath, file)) {
      if (doc.contains("textureSize")) throw SceneLoadError(file + ": give \"texture\" or \"textureSize\", not both");
      sprite->texture_ = asset_json::ForKey(file, "texture", [&] { return world.LoadAsset<Texture2D>(texturePath); });
    } else if (asset_json::ReadKey(doc, "textureSize", textureSize, file)) {
      const float most = Texture2D::kMaxFileSize;
      // Written as a negated conjunction so that NaN is refused too. It has to precede the casts
      // to int below, which are undefined for values out of range and drop fractions (2.7 becomes
      // 2).
      if (!(textureSize.x >= 1 && textureSize.y >= 1 && textureSize.x <= most && textureSize.y <= most))
        throw SceneLoadError(file + ": \"textureSize\" must be from 1 to " + std::to_string(Texture2D::kMaxFileSize) +
                             " pixels each way");
      // The world owns the generated texture; the sprite only refers to it.
      sprite->texture_ = &world.AddAsset(
          std::make_unique<Texture2D>(static_cast<int>(textureSize.x), static_cast<int>(textureSize.y)));
    } else {
      throw SceneLoadError(file + ": a sprite needs \"texture\" (an image) or \"textureSize\"");
    }
    // Must follow the texture choice and precede the read of "rect", so that a file without that
    // key covers the whole texture.
    sprite->rect_ = {0, 0, static_cast<float>(sprite->TextureWidth()), static_cast<float>(sprite->TextureHeight())};
    asset_json::ReadKey(doc, "rect", sprite->rect_, file);
    // A zero width or height is accepted.
    if (sprite->rect_.width < 0 || sprite->rect_.height < 0)
      throw SceneLoadError(file + ": \"rect\" has a negative size");
    // Checks the shape before either key is read, so the error can spell out the order of the four
    // sides. An absent key passes and leaves zeros.
    for (const char* key : {"border", "padding"})
      if (doc.contains(key) && (!doc[key].is_array() || doc[key].size() != 4))
        throw SceneLoadError(file + ": \"" + key + "\": expected 4 numbers (left, bottom, right, top)");
    asset_json::ReadKey(doc, "border", sprite->border_, file);
    asset_json::ReadKey(doc, "padding", sprite->padding_, file);
    asset_json::ReadKey(doc, "pixelsPerUnit", sprite->pixelsPerUnit_, file);
    // The negated test refuses zero, negatives and NaN alike.
    if (!(sprite->pixelsPerUnit_ > 0)) throw SceneLoadError(file + ": \"pixelsPerUnit\" must be positive");
    asset_json::ReadKey(doc, "packingMode", sprite->packingMode_, file);
    return sprite;
  }
};

std::unique_ptr<Asset> LoadSpriteAsset(World& world, const std::string& path) {
  return SpriteLoader::Load(world, path);
}

}  // namespace engine
