// Scene load and unload time for generated scenes of plain objects (a name
// and a transform each). The per-object time at 100 objects is the anchor of
// the larger scenes: a cost that grows with the scene shows as a per-object
// time that grows with it.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_main.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/register.h"

namespace {

using namespace engine;

constexpr int kGenerated = 0;
constexpr int kEmpty = 1;

Json PlainObjects(int count) {
  Json objects = Json::array();
  for (int i = 0; i < count; ++i)
    objects.push_back({{"name", "Object" + std::to_string(i)}, {"position", {i % 10, i / 10 % 10, i / 100}}});
  return Json{{"objects", objects}};
}

// A world whose build list holds the generated scene and an empty one:
// loading either unloads the other, as a scene switch does.
void SetUp(World& world, const Json& doc) {
  world.SetBuildList(
      {{"generated", "", [&doc](World& w) { LoadSceneJson(w, doc, "generated.json", w.GetActiveScene()); }},
       {"empty", "", [](World&) {}}});
}

void PerObject(benchmark::State& state, int count) {
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["per_object"] =
      benchmark::Counter(count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Times the switch to scene `timed`, always from scene `from`.
void TimeSwitch(benchmark::State& state, int from, int timed) {
  const int count = static_cast<int>(state.range(0));
  const Json doc = PlainObjects(count);
  World world;
  SetUp(world, doc);
  for (auto _ : state) {
    state.PauseTiming();
    world.LoadSceneImmediate(from);
    state.ResumeTiming();
    world.LoadSceneImmediate(timed);
  }
  PerObject(state, count);
}

void BM_LoadPlainScene(benchmark::State& state) { TimeSwitch(state, kEmpty, kGenerated); }
BENCHMARK(BM_LoadPlainScene)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_UnloadPlainScene(benchmark::State& state) { TimeSwitch(state, kGenerated, kEmpty); }
BENCHMARK(BM_UnloadPlainScene)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// One headless frame of a loaded scene of plain objects, nothing changing:
// the cost a frame pays for objects that have no work.
void BM_IdlePlainFrame(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const Json doc = PlainObjects(count);
  World world;
  SetUp(world, doc);
  world.LoadSceneImmediate(kGenerated);
  world.RunFrames(10);
  for (auto _ : state) world.Tick();
}
BENCHMARK(BM_IdlePlainFrame)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::RegisterEngine();
  return RunBenchmarks(argc, argv);
}
