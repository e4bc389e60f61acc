// The cost of one windowed frame (tick, draw, show) of a small scene with a
// canvas, at the default portrait size, with nothing waiting for the display.
#include <benchmark/benchmark.h>

#include <fstream>
#include <sstream>

#include "bench_main.h"
#include "engine/core/scene_file.h"
#include "engine/register.h"
#include "engine/sdl_gl/window.h"

namespace {

void BM_WindowFrame(benchmark::State& state) {
  engine::WindowOptions options;
  options.width = static_cast<int>(state.range(0));
  options.height = static_cast<int>(state.range(1));
  std::string error;
  auto window = engine::Window::Open(options, error);
  if (!window) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  engine::World world;
  window->Attach(world);
  world.Settings().vSyncCount = 0;
  world.Settings().targetFrameRate = -1;
  std::ifstream in(std::string(PROTOPLAY_SOURCE_DIR) + "/tests/app/scenes/showcase.json");
  std::stringstream text;
  text << in.rdbuf();
  engine::Scene& scene = world.CreateScene("showcase");
  engine::LoadSceneJson(world, engine::Json::parse(text.str()), "showcase.json", scene);
  // Shaders, meshes and glyphs are made on the first frames.
  for (int i = 0; i < 3; ++i) window->RunFrame();
  for (auto _ : state) window->RunFrame();
  window->Detach();
}
BENCHMARK(BM_WindowFrame)->Args({540, 960})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  engine::RegisterEngine();
  return RunBenchmarks(argc, argv);
}
