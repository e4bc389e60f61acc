// The cost of one windowed frame (tick, draw, show) of a small scene with a
// canvas, at the default portrait size, with nothing waiting for the display;
// and the time to load a canvas of many buttons with an event system, which
// every button asks for as it is enabled (linear in the buttons: the time per
// button stays the same from 1,000 to 10,000).
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench_main.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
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

// A canvas of `count` buttons (each an image and a button) and an event
// system, as scene text.
std::string ButtonScene(int count) {
  std::string doc = R"({"objects": [
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}]})";
  for (int i = 0; i < count; ++i)
    doc +=
        R"(, {"name": "B)" + std::to_string(i) +
        R"(", "parent": "Canvas", "rect": {"sizeDelta": [40, 20]}, "components": [{"type": "Image"}, {"type": "Button"}]})";
  return doc + "]}";
}

void BM_LoadButtons(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const engine::Json doc = engine::Json::parse(ButtonScene(count));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<engine::World>();
    engine::Scene& scene = world->CreateScene("buttons");
    state.ResumeTiming();
    engine::LoadSceneJson(*world, doc, "buttons.json", scene);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["buttons"] = count;
  state.counters["per_button_us"] = benchmark::Counter(
      static_cast<double>(count) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LoadButtons)->Arg(1000)->Arg(4000)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  engine::RegisterEngine();
  return RunBenchmarks(argc, argv);
}
