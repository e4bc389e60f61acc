// Generated scenes of 100, 1,000 and 10,000 objects of three kinds: plain
// (a name and a transform), mesh (a mesh renderer with a colour, like the
// board's chips) and UI (images and texts on one canvas). For each: the cost
// of an idle headless frame, and load and unload time per object. The
// figures at 100 objects are the anchors of the larger scenes: a cost that
// grows with the scene shows as a per-object time, or a frame, that grows
// with it.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/register_all.h"
#include "bench_main.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"

namespace {

using namespace engine;

constexpr int kGenerated = 0;
constexpr int kEmpty = 1;

Json Position(int i) { return {i % 10, i / 10 % 10, i / 100}; }

Json PlainObjects(int count) {
  Json objects = Json::array();
  for (int i = 0; i < count; ++i)
    objects.push_back({{"name", "Object" + std::to_string(i)}, {"position", Position(i)}});
  return Json{{"objects", objects}};
}

Json MeshObjects(int count) {
  Json objects = Json::array();
  for (int i = 0; i < count; ++i)
    objects.push_back({{"name", "Chip" + std::to_string(i)},
                       {"position", Position(i)},
                       {"scale", {0.86, 0.04, 0.86}},
                       {"components",
                        {{{"type", "MeshRenderer"},
                          {"mesh", "Cylinder"},
                          {"color", i % 2 ? Json{0.12, 0.12, 0.14, 1} : Json{0.95, 0.93, 0.86, 1}}}}}});
  return Json{{"objects", objects}};
}

// `count` graphics on one canvas, images and texts in turn.
Json UiObjects(int count) {
  Json objects = Json::array();
  objects.push_back({{"name", "Canvas"}, {"rect", Json::object()}, {"components", {{{"type", "Canvas"}}}}});
  for (int i = 0; i < count; ++i) {
    Json rect = {{"anchorMin", {0.5, 0.5}},
                 {"anchorMax", {0.5, 0.5}},
                 {"anchoredPosition", {i % 10 * 100 - 450, i / 10 % 19 * 100 - 900}},
                 {"sizeDelta", {90, 90}}};
    Json graphic = i % 2 == 0 ? Json{{"type", "Image"}, {"sprite", {{"asset", "sprites/panel.png"}}}}
                              : Json{{"type", "Text"}, {"text", "Item " + std::to_string(i)}, {"fontSize", 24}};
    objects.push_back(
        {{"name", "Item" + std::to_string(i)}, {"parent", "Canvas"}, {"rect", rect}, {"components", {graphic}}});
  }
  return Json{{"objects", objects}};
}

struct Kind {
  const char* name;
  Json (*make)(int);
};
constexpr Kind kKinds[] = {{"plain", PlainObjects}, {"mesh", MeshObjects}, {"ui", UiObjects}};
constexpr int kCounts[] = {100, 1000, 10000};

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
void TimeSwitch(benchmark::State& state, const Json& doc, int count, int from, int timed) {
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

// A frame with nothing to do but what the scene's mere presence costs.
void IdleFrame(benchmark::State& state, const Json& doc) {
  World world;
  SetUp(world, doc);
  world.LoadSceneImmediate(kGenerated);
  // The first frames start every behaviour and build the canvases.
  world.RunFrames(10);
  for (auto _ : state) world.Tick(World::kHeadlessFrame);
}

void RegisterAllBenchmarks() {
  struct Measure {
    const char* name;
    void (*run)(benchmark::State&, const Json&, int);
  };
  static constexpr Measure kMeasures[] = {
      {"BM_IdleFrame", [](benchmark::State& s, const Json& doc, int) { IdleFrame(s, doc); }},
      {"BM_Load", [](benchmark::State& s, const Json& doc, int n) { TimeSwitch(s, doc, n, kEmpty, kGenerated); }},
      {"BM_Unload", [](benchmark::State& s, const Json& doc, int n) { TimeSwitch(s, doc, n, kGenerated, kEmpty); }},
  };
  // Each scene is made once and shared by its three measures.
  static std::vector<std::unique_ptr<Json>> docs;
  std::vector<std::pair<std::string, const Json*>> scenes;
  for (const Kind& kind : kKinds)
    for (int count : kCounts) {
      docs.push_back(std::make_unique<Json>(kind.make(count)));
      scenes.emplace_back(std::string(kind.name) + "/" + std::to_string(count), docs.back().get());
    }
  for (const Measure& m : kMeasures)
    for (std::size_t i = 0; i < scenes.size(); ++i) {
      const Json* doc = scenes[i].second;
      const int count = kCounts[i % std::size(kCounts)];
      benchmark::RegisterBenchmark((std::string(m.name) + "/" + scenes[i].first).c_str(), [run = m.run, doc,
                                                                                           count](benchmark::State& s) {
        run(s, *doc, count);
      })->Unit(benchmark::kMicrosecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
  protoplay::RegisterAll();
  RegisterAllBenchmarks();
  return RunBenchmarks(argc, argv);
}
