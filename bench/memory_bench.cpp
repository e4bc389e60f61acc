// The heap over a million headless frames of the shipped board, tapped as a
// person would (every tap a flip or a miss sound): in use after a warm-up and
// at the end, and the difference per thousand taps. Too long for the tests,
// which run a tenth of it.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "app/register_all.h"
#include "bench_main.h"
#include "support/app_world.h"

namespace {

constexpr long long kWarmUpFrames = 10000;
constexpr long long kFrames = 1000000;

void BM_BoardHeapOverAMillionFrames(benchmark::State& state) {
  testing_support::BoardHeapRun run;
  for (auto _ : state) run = testing_support::MeasureBoardHeap(kWarmUpFrames, kFrames - kWarmUpFrames);
  const double growth = static_cast<double>(run.after) - static_cast<double>(run.before);
  std::printf(
      "heap in use: %zu B after %lld warm-up frames, %zu B after %lld frames (%+.0f B over %lld taps, %llu "
      "sounds, %d board reloads)\n",
      run.before, kWarmUpFrames, run.after, kFrames, growth, run.taps, static_cast<unsigned long long>(run.sounds),
      run.reloads);
  if (run.errors > 0) std::printf("%d error lines, the first: %s\n", run.errors, run.firstError.c_str());
  state.counters["heap_start_KiB"] = static_cast<double>(run.before) / 1024;
  state.counters["heap_end_KiB"] = static_cast<double>(run.after) / 1024;
  state.counters["growth_B_per_1k_taps"] = run.taps > 0 ? growth / static_cast<double>(run.taps) * 1000 : 0;
}
BENCHMARK(BM_BoardHeapOverAMillionFrames)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  protoplay::RegisterAll();
  return RunBenchmarks(argc, argv);
}
