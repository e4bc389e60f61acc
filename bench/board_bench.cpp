// The cost of one headless frame of the board scene: the frame loop, physics
// step, canvases and tweens with no backend drawing, which is what the
// headless driver pays for every frame it runs.
#include <benchmark/benchmark.h>

#include "bench_main.h"
#include "engine/core/world.h"
#include "engine/register.h"
#include "framework/register.h"
#include "games/register.h"
#include "ui/register.h"

namespace {

void BM_BoardFrame(benchmark::State& state) {
  engine::World world;
  world.SetBuildList({{"board", "scenes/board.json", nullptr}});
  world.LoadSceneImmediate(0);
  // The first frames start every behaviour and build the canvases.
  world.RunFrames(10);
  for (auto _ : state) world.Tick();
}
BENCHMARK(BM_BoardFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::RegisterEngine();
  RegisterFramework();
  RegisterGames();
  RegisterUi();
  return RunBenchmarks(argc, argv);
}
