// A build list read as the app reads it, then its first scene loaded. The
// scenes it names are the shipped ones under the assets root. Reading and
// loading fail with SceneLoadError or not at all.
#include "engine/core/scene_file.h"
#include "fuzz/support.h"

namespace protoplay::fuzz {

void FuzzBuildList(Bytes data) {
  WriteAsset("fuzz/build.json", Text(data));
  engine::World world(AssetsRoot());
  try {
    world.LoadBuildListFile("fuzz/build.json");
    if (world.BuildList().empty()) throw Fault("an empty build list was accepted");
    world.LoadSceneImmediate(0);
  } catch (const engine::SceneLoadError& e) {
    CheckMessage(e);
  }
}

}  // namespace protoplay::fuzz
