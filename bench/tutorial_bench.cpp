// The tutorial overlay rebuilt around a tiled target, at 4096 quads of fill
// (62 x 62 centre tiles with their edges and corners) and at the largest grid
// its mesh can hold (125 x 125 centre tiles, 16129 quads: 64532 vertices), each
// beside a plain copy of the same vertex bytes, the least any rebuild of that
// mesh must cost.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench_main.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/register.h"
#include "engine/ui_toolkit/canvas_update.h"
#include "engine/ui_toolkit/graphic.h"
#include "tutorial/guard_layer_image.h"
#include "tutorial/register.h"

namespace {

// A 2 x 2 pixel sprite at 1600 pixels per unit tiles every 2 units, so a
// square target `tiles` x 2 units wide holds `tiles` x `tiles` centre tiles.
struct TiledOverlay {
  engine::World world;
  QuenbarUtil::GuardLayerImage* guard = nullptr;

  explicit TiledOverlay(int tiles) {
    world.Settings().screenWidth = 1080;
    world.Settings().screenHeight = 1920;
    engine::Scene& scene = world.CreateScene("bench");
    const std::string side = std::to_string(2 * tiles);
    engine::LoadSceneJson(world,
                          engine::Json::parse(R"({"objects": [
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
      {"name": "Target", "parent": "Canvas", "rect": {"sizeDelta": [)" +
                                              side + ", " + side + R"(]},
       "components": [{"type": "Image", "sprite": {"asset": "sprites/tile.png"}, "imageType": "Tiled",
                       "pixelsPerUnitMultiplier": 16}]},
      {"name": "Guard", "parent": "Canvas", "rect": {},
       "components": [{"type": "GuardLayerImage", "targetObject": {"ref": "Canvas/Target"}, "onClickAction": {}}]}]})"),
                          "bench.json", scene);
    guard = world.FindByPath("Canvas/Guard")->GetComponent<QuenbarUtil::GuardLayerImage>();
    world.Tick();
  }
  const engine::UIMesh& Mesh() const { return guard->GetCanvasRenderer().GetMesh(); }
};

// The fill's quads: corners, edge tiles and centre tiles.
int QuadsFor(int tiles) { return (tiles + 2) * (tiles + 2); }

void BM_RebuildTiledOverlay(benchmark::State& state) {
  const int tiles = static_cast<int>(state.range(0));
  TiledOverlay overlay(tiles);
  auto& canvases = overlay.world.GetModule<engine::CanvasUpdate>();
  for (auto _ : state) {
    overlay.guard->SetVerticesDirty();
    canvases.OnRender();
    benchmark::DoNotOptimize(overlay.Mesh().vertices.data());
  }
  state.counters["quads"] = QuadsFor(tiles);
  state.counters["vertices"] = static_cast<double>(overlay.Mesh().vertices.size());
  if (overlay.Mesh().vertices.size() != 16 + 4 * static_cast<std::size_t>(QuadsFor(tiles)))
    state.SkipWithError("not the expected tiled mesh");
}

void BM_CopyOfTheSameVertexBytes(benchmark::State& state) {
  const int tiles = static_cast<int>(state.range(0));
  TiledOverlay overlay(tiles);
  const std::vector<engine::UIVertex>& source = overlay.Mesh().vertices;
  std::vector<engine::UIVertex> copy(source.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), source.data(), source.size() * sizeof(engine::UIVertex));
    benchmark::ClobberMemory();
  }
  state.counters["quads"] = QuadsFor(tiles);
  state.counters["vertices"] = static_cast<double>(source.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size() * sizeof(engine::UIVertex)));
}

// Each size's rebuild and its copy side by side.
void RegisterPairs() {
  for (int tiles : {62, 125}) {
    benchmark::RegisterBenchmark("BM_RebuildTiledOverlay", BM_RebuildTiledOverlay)
        ->Arg(tiles)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("BM_CopyOfTheSameVertexBytes", BM_CopyOfTheSameVertexBytes)
        ->Arg(tiles)
        ->Unit(benchmark::kMicrosecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  engine::RegisterEngine();
  RegisterTutorial();
  RegisterPairs();
  return RunBenchmarks(argc, argv);
}
