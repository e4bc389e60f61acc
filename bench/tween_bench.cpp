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
#include "paired.h"

namespace {

using namespace engine;

constexpr int kTweens = 10000;
constexpr float kSeconds = 1.0f;

std::vector<Transform*> MakeTransforms(World& world) {
  std::vector<Transform*> out;
  out.reserve(2 * kTweens);
  for (int i = 0; i < 2 * kTweens; ++i) out.push_back(&world.CreateGameObject("T").GetTransform());
  return out;
}

// Both move transforms of the same world: ours the first kTweens, tweeny's
// the next kTweens.
void BM_TweenUpdate(benchmark::State& state) {
  World world;
  std::vector<Transform*> transforms = MakeTransforms(world);
  for (int i = 0; i < kTweens; ++i)
    DoLocalMove(*transforms[static_cast<std::size_t>(i)], {1, 2, 3}, kSeconds)
        .SetEase(Ease::OutQuad)
        .SetLoops(-1, LoopType::Yoyo);
  world.Tick();  // sets the frame step and starts every tween
  TweenModule& ours = world.GetModule<TweenModule>();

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
  auto tweeny = [&] {
    for (int i = 0; i < kTweens; ++i) {
      auto& tw = tweens[static_cast<std::size_t>(i)];
      const auto& v = tw.step(kFrame);
      transforms[static_cast<std::size_t>(kTweens + i)]->SetLocalPosition({v[0], v[1], v[2]});
      // tweeny has no endless yoyo: turn round at either end.
      if (tw.direction() > 0 && tw.progress() >= 1.0f) {
        tw.backward();
        ++turns;
      } else if (tw.direction() < 0 && tw.progress() <= 0.0f) {
        tw.forward();
        ++turns;
      }
    }
  };
  RunPaired(
      state, 1, kTweens, [&] { ours.OnContinuations(); }, tweeny);
  // Over a second of frames every tween must have turned back at least once.
  if (state.iterations() > 2 * static_cast<long long>(1.0 / World::kHeadlessFrame) && turns < kTweens)
    state.SkipWithError("tweeny's tweens did not turn back");
}
BENCHMARK(BM_TweenUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  engine::RegisterEngine();
  return RunBenchmarks(argc, argv);
}
