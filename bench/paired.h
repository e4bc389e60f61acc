#pragma once
// Our figure and its anchor's, timed in turns within one benchmark: each
// iteration runs a batch of ours, then the same batch of the anchor's, so
// that both see the same load on a shared machine. The counters give the
// median time per unit (a call does `units` of work) and their ratio.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

template <class Ours, class Anchor>
void RunPaired(benchmark::State& state, int batch, int units, Ours&& ours, Anchor&& anchor) {
  using Clock = std::chrono::steady_clock;
  const double per = static_cast<double>(batch) * units;
  std::vector<double> oursNs, anchorNs;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    for (int i = 0; i < batch; ++i) ours();
    const auto t1 = Clock::now();
    for (int i = 0; i < batch; ++i) anchor();
    const auto t2 = Clock::now();
    oursNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / per);
    anchorNs.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / per);
  }
  auto median = [](std::vector<double>& v) {
    if (v.empty()) return 0.0;
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double o = median(oursNs), a = median(anchorNs);
  state.counters["ours_ns"] = o;
  state.counters["anchor_ns"] = a;
  state.counters["ratio"] = a > 0 ? o / a : 0;
}
