// The cost of one headless frame of every scene of the shipped build list,
// each loaded as the app loads it (settings, preferences, the build list,
// then the scene's build index) and ticked as the headless backend ticks.
//
// A scene that moves on by itself (the start-up scene goes to the next build
// index once its minimum load time is over) is loaded again, untimed, a little
// before it would, in a fresh world as a fresh launch of the app would, so
// that every timed frame is a frame of that scene.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/register_all.h"
#include "bench_main.h"
#include "engine/core/world.h"
#include "support/app_world.h"
#include "support/temp_dir.h"

namespace {

using engine::World;

// Untimed frames after each load: the first frames start every behaviour and
// build the canvases.
constexpr int kWarmUp = 10;
// How long a scene is watched, untimed, for a move of its own.
constexpr int kProbeFrames = 600;
// Frames before such a move at which it is loaded again.
constexpr int kMargin = 30;

// A fresh world each time, as a fresh launch of the app: a scene's pending
// work must not reach into the next load of the same scene.
std::unique_ptr<World> Launch(int buildIndex, const std::string& prefsFolder) {
  auto world = std::make_unique<World>();
  testing_support::StartAsApp(*world, prefsFolder);
  world->LoadSceneImmediate(buildIndex);
  world->RunFrames(kWarmUp);
  return world;
}

// Frames after the load at which the scene leaves its build index, or 0
// when it stays for the whole probe.
int FramesUntilItMovesOn(int buildIndex, const std::string& prefsFolder) {
  std::unique_ptr<World> world = Launch(buildIndex, prefsFolder);
  for (int frame = kWarmUp;; ++frame) {
    if (world->GetActiveScene().GetBuildIndex() != buildIndex) return frame;
    if (frame == kProbeFrames) return 0;
    world->Tick(World::kHeadlessFrame);
  }
}

void SceneFrame(benchmark::State& state, int buildIndex) {
  testing_support::QuietLog log;
  testing_support::TempDir prefs;
  const int movesOn = FramesUntilItMovesOn(buildIndex, prefs.Path());
  if (movesOn != 0 && movesOn <= kWarmUp + kMargin + 1) {
    state.SkipWithError("the scene moves on before a frame can be timed");
    return;
  }
  const int timedPerLaunch = movesOn == 0 ? -1 : movesOn - kWarmUp - kMargin;
  std::unique_ptr<World> world = Launch(buildIndex, prefs.Path());
  int timed = 0;
  int launches = 1;
  for (auto _ : state) {
    if (timed == timedPerLaunch) {
      state.PauseTiming();
      world.reset();
      world = Launch(buildIndex, prefs.Path());
      timed = 0;
      ++launches;
      state.ResumeTiming();
    }
    world->Tick(World::kHeadlessFrame);
    ++timed;
  }
  if (world->GetActiveScene().GetBuildIndex() != buildIndex) state.SkipWithError("the scene moved on while timed");
  state.counters["launches"] = launches;
  // A scene that logs errors as it runs is not measured as it should be.
  state.counters["errors"] = log.Errors();
  if (log.Errors() > 0)
    std::fprintf(stderr, "build index %d logs errors, the first: %s\n", buildIndex, log.FirstError().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  protoplay::RegisterAll();
  std::vector<std::string> names;
  {
    testing_support::TempDir prefs;
    World world;
    testing_support::StartAsApp(world, prefs.Path());
    for (const engine::SceneEntry& entry : world.BuildList()) names.push_back(entry.name);
  }
  for (std::size_t i = 0; i < names.size(); ++i)
    benchmark::RegisterBenchmark(("BM_SceneFrame/" + names[i]).c_str(), [i](benchmark::State& s) {
      SceneFrame(s, static_cast<int>(i));
    })->Unit(benchmark::kMicrosecond);
  return RunBenchmarks(argc, argv);
}
