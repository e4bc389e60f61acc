// The tutorial overlay rebuilt around a tiled target at the largest grid its
// mesh can hold (125 x 125 centre tiles: 64532 vertices), beside a plain copy
// of the same vertex bytes, the least any rebuild of that mesh must cost.
#include <benchmark/benchmark.h>

#include <cstring>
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

struct TiledOverlay {
  engine::World world;
  QuenbarUtil::GuardLayerImage* guard = nullptr;

  TiledOverlay() {
    world.Settings().screenWidth = 1080;
    world.Settings().screenHeight = 1920;
    engine::Scene& scene = world.CreateScene("bench");
    // A 2 x 2 pixel sprite over a 250 x 250 rect.
    engine::LoadSceneJson(world, engine::Json::parse(R"({"objects": [
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
      {"name": "Target", "parent": "Canvas", "rect": {"sizeDelta": [250, 250]},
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

void BM_RebuildLargestTiledOverlay(benchmark::State& state) {
  TiledOverlay overlay;
  auto& canvases = overlay.world.GetModule<engine::CanvasUpdate>();
  for (auto _ : state) {
    overlay.guard->SetVerticesDirty();
    canvases.OnRender();
    benchmark::DoNotOptimize(overlay.Mesh().vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(overlay.Mesh().vertices.size());
  if (overlay.Mesh().vertices.size() != 16 + 4 * 16129) state.SkipWithError("not the largest tiled mesh");
}
BENCHMARK(BM_RebuildLargestTiledOverlay)->Unit(benchmark::kMicrosecond);

void BM_CopyOfTheSameVertexBytes(benchmark::State& state) {
  TiledOverlay overlay;
  const std::vector<engine::UIVertex>& source = overlay.Mesh().vertices;
  std::vector<engine::UIVertex> copy(source.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), source.data(), source.size() * sizeof(engine::UIVertex));
    benchmark::ClobberMemory();
  }
  state.counters["vertices"] = static_cast<double>(source.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size() * sizeof(engine::UIVertex)));
}
BENCHMARK(BM_CopyOfTheSameVertexBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::RegisterEngine();
  RegisterTutorial();
  return RunBenchmarks(argc, argv);
}
