// A PNG image read by the texture loader, which a scene's
// {"asset": "....png"} runs: a texture with a positive size and all its
// pixels, or SceneLoadError.
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "fuzz/support.h"

namespace protoplay::fuzz {

void FuzzImage(Bytes data) {
  WriteAsset("fuzz/image.png", Text(data));
  std::unique_ptr<engine::Asset> asset;
  try {
    asset = engine::LoadTextureAsset(SharedWorld(), "fuzz/image.png");
  } catch (const engine::SceneLoadError& e) {
    CheckMessage(e);
    return;
  }
  auto* texture = dynamic_cast<engine::Texture2D*>(asset.get());
  if (!texture) throw Fault("the loader made no Texture2D");
  if (texture->Width() <= 0 || texture->Height() <= 0 ||
      texture->Pixels().size() != static_cast<std::size_t>(texture->Width()) * texture->Height() * 4)
    throw Fault("a texture whose size does not match its pixels");
}

}  // namespace protoplay::fuzz
