#pragma once
// What every benchmark program's main does after registering, as the app
// does, the libraries it links.
#include <benchmark/benchmark.h>

inline int RunBenchmarks(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
