// One emit of a subject and of an event to 1 and 8 listeners, beside a
// sigc++ signal with as many slots doing the same work, timed in turns.
// Listeners are added in code, or (for the event) bound in scene data to an
// operation of a component, beside sigc++ slots bound to the same member
// function.
#include <benchmark/benchmark.h>
#include <sigc++/sigc++.h>

#include <string>

#include "bench_main.h"
#include "engine/core/event.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/reactive/subject.h"
#include "engine/register.h"
#include "paired.h"

namespace {

using namespace engine;

int sink = 0;

void Listen(int v) { benchmark::DoNotOptimize(sink += v); }

class Counter : public MonoBehaviour {
 public:
  void Add(int v) { Listen(v); }
  static void Reflect(TypeBuilder<Counter>& t) { t.Base<MonoBehaviour>().Method<&Counter::Add>("Add"); }
};

class Emitter : public MonoBehaviour {
 public:
  Event<int> onValue;
  static void Reflect(TypeBuilder<Emitter>& t) { t.Base<MonoBehaviour>().Field("onValue", &Emitter::onValue); }
};

constexpr int kBatch = 256;

sigc::signal<void(int)> FreeSignal(int slots) {
  sigc::signal<void(int)> signal;
  for (int i = 0; i < slots; ++i) signal.connect(sigc::ptr_fun(Listen));
  return signal;
}

void BM_SubjectEmit(benchmark::State& state) {
  Subject<int> subject;
  for (int i = 0; i < state.range(0); ++i) subject.Subscribe(Listen);
  auto signal = FreeSignal(static_cast<int>(state.range(0)));
  RunPaired(
      state, kBatch, 1, [&] { subject.OnNext(1); }, [&] { signal.emit(1); });
}
BENCHMARK(BM_SubjectEmit)->Arg(1)->Arg(8);

void BM_EventEmit(benchmark::State& state) {
  Event<int> event;
  for (int i = 0; i < state.range(0); ++i) event.AddListener(Listen);
  auto signal = FreeSignal(static_cast<int>(state.range(0)));
  RunPaired(
      state, kBatch, 1, [&] { event.Invoke(1); }, [&] { signal.emit(1); });
}
BENCHMARK(BM_EventEmit)->Arg(1)->Arg(8);

// A scene whose emitter's event is bound to `count` counters, the event's
// value passed on.
Json BoundScene(int count) {
  Json objects = Json::array();
  Json listeners = Json::array();
  for (int i = 0; i < count; ++i) {
    const std::string name = "Counter" + std::to_string(i);
    objects.push_back({{"name", name}, {"components", {{{"type", "Counter"}}}}});
    listeners.push_back({{"target", {{"ref", name}, {"component", "Counter"}}}, {"method", "Add"}});
  }
  objects.push_back(
      {{"name", "Emitter"}, {"components", {{{"type", "Emitter"}, {"onValue", {{"listeners", listeners}}}}}}});
  return Json{{"objects", objects}};
}

// Beside sigc++ slots bound to the same member function of the same
// components.
void BM_SceneBoundEventEmit(benchmark::State& state) {
  World world;
  LoadSceneJson(world, BoundScene(static_cast<int>(state.range(0))), "bound.json", world.GetActiveScene());
  Event<int>& event = world.FindByPath("Emitter")->GetComponent<Emitter>()->onValue;
  sigc::signal<void(int)> signal;
  for (int i = 0; i < state.range(0); ++i) {
    Counter* counter = world.FindByPath("Counter" + std::to_string(i))->GetComponent<Counter>();
    signal.connect(sigc::mem_fun(*counter, &Counter::Add));
  }
  RunPaired(
      state, kBatch, 1, [&] { event.Invoke(1); }, [&] { signal.emit(1); });
}
BENCHMARK(BM_SceneBoundEventEmit)->Arg(1)->Arg(8);

}  // namespace

int main(int argc, char** argv) {
  engine::RegisterEngine();
  engine::RegisterType<Counter>("Counter");
  engine::RegisterType<Emitter>("Emitter");
  return RunBenchmarks(argc, argv);
}
