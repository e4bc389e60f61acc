// The cost of one tween update: 10,000 endless yoyo moves of local
// positions advanced by one frame per iteration, beside the same easing and
// writes done with tweeny's own tween type.
#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdint>
#include <vector>

#include "bench_main.h"
#include "engine/core/world.h"
#include "engine/register.h"
#include "engine/tween/tween.h"

namespace {

using namespace engine;

constexpr int kTweens = 10000;
constexpr float kSeconds = 1.0f;

std::vector<Transform*> MakeTransforms(World& world) {
  std::vector<Transform*> out;
  out.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i) out.push_back(&world.CreateGameObject("T").GetTransform());
  return out;
}

void PerTween(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * kTweens);
  state.counters["per_tween"] =
      benchmark::Counter(kTweens, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EngineTweens(benchmark::State& state) {
  World world;
  for (Transform* t : MakeTransforms(world))
    DoLocalMove(*t, {1, 2, 3}, kSeconds).SetEase(Ease::OutQuad).SetLoops(-1, LoopType::Yoyo);
  world.Tick();  // sets the frame step and starts every tween
  TweenModule& tweens = world.GetModule<TweenModule>();
  for (auto _ : state) tweens.OnContinuations();
  PerTween(state);
}
BENCHMARK(BM_EngineTweens)->Unit(benchmark::kMicrosecond);

void BM_TweenyTweens(benchmark::State& state) {
  World world;
  std::vector<Transform*> transforms = MakeTransforms(world);
  // In microseconds: only tweeny's integer step follows the direction set
  // by backward(); a step given as progress always goes forward.
  constexpr std::int32_t kDuration = static_cast<std::int32_t>(kSeconds * 1e6f);
  constexpr auto kFrame = static_cast<std::int32_t>(World::kHeadlessFrame * 1e6);
  std::vector<tweeny::tween<float, float, float>> tweens;
  tweens.reserve(kTweens);
  for (int i = 0; i < kTweens; ++i)
    tweens.push_back(
        tweeny::from(0.0f, 0.0f, 0.0f).to(1.0f, 2.0f, 3.0f).during(kDuration).via(tweeny::easing::quadraticOut));
  long long turns = 0;
  for (auto _ : state) {
    for (int i = 0; i < kTweens; ++i) {
      auto& tw = tweens[static_cast<std::size_t>(i)];
      const auto& v = tw.step(kFrame);
      transforms[static_cast<std::size_t>(i)]->SetLocalPosition({v[0], v[1], v[2]});
      // tweeny has no endless yoyo: turn round at either end.
      if (tw.direction() > 0 && tw.progress() >= 1.0f) {
        tw.backward();
        ++turns;
      } else if (tw.direction() < 0 && tw.progress() <= 0.0f) {
        tw.forward();
        ++turns;
      }
    }
  }
  // Over a second of frames every tween must have turned back at least once.
  if (state.iterations() > 2 * static_cast<long long>(1.0 / World::kHeadlessFrame) && turns < kTweens)
    state.SkipWithError("tweeny's tweens did not turn back");
  PerTween(state);
}
BENCHMARK(BM_TweenyTweens)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::RegisterEngine();
  return RunBenchmarks(argc, argv);
}
