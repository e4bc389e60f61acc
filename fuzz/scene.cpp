// A scene file loaded as the app loads build index 0, and dumped as a script's
// "dump" does. The input is the scene; after a line "--", the rest is a
// prefab file that the scene (or the prefab itself) can name as
// "fuzz/prefab.json". Loading fails with SceneLoadError or not at all.
#include "engine/core/scene_file.h"
#include "engine/platform/project_settings.h"
#include "fuzz/support.h"

namespace protoplay::fuzz {

void FuzzScene(Bytes data) {
  const std::string_view text = Text(data);
  const auto cut = text.find("\n--\n");
  WriteAsset("fuzz/scene.json", text.substr(0, cut));
  WriteAsset("fuzz/prefab.json", cut == std::string_view::npos ? "" : text.substr(cut + 4));

  engine::World world(AssetsRoot());
  engine::LoadProjectSettings(world);
  world.SetBuildList({{"scene", "fuzz/scene.json", nullptr}});
  try {
    world.LoadSceneImmediate(0);
  } catch (const engine::SceneLoadError& e) {
    CheckMessage(e);
    return;
  }
  (void)engine::DumpWorld(world).dump();
}

}  // namespace protoplay::fuzz
