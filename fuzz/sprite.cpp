// A sprite file loaded as a scene's {"asset": "....json"} sprite; it may cut
// from the shipped images (sprites/panel.png, ...). A sprite with a texture,
// a size of 0 or more and positive pixels per unit, or SceneLoadError.
#include "engine/ui_toolkit/sprite.h"

#include <cmath>

#include "engine/core/world.h"
#include "fuzz/support.h"

namespace protoplay::fuzz {

void FuzzSprite(Bytes data) {
  WriteAsset("fuzz/sprite.json", Text(data));
  engine::World world(AssetsRoot());
  engine::Sprite* sprite = nullptr;
  try {
    sprite = world.LoadAsset<engine::Sprite>("fuzz/sprite.json");
  } catch (const engine::SceneLoadError& e) {
    CheckMessage(e);
    return;
  }
  const engine::Rect& r = sprite->GetRect();
  if (!sprite->GetTexture() || !(r.width >= 0 && r.height >= 0) || !(sprite->GetPixelsPerUnit() > 0))
    throw Fault("a sprite without a texture, with a negative size or without pixels per unit");
  // What an image drawing the sprite asks of it.
  (void)sprite->GetOuterUV();
  (void)sprite->GetInnerUV();
}

}  // namespace protoplay::fuzz
