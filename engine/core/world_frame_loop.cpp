// One frame, in the fixed order (World::Tick).
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/core/world_books.h"

namespace engine {

void World::JoinPasses(Behaviour& b) {
  BehaviourPassLists& p = books_->passes;
  b.liveSlot_ = static_cast<std::uint32_t>(p.live.size());
  p.live.push_back(&b);
  p.changed = true;
  // Back in its place if it left since the last sort.
  if (b.passGeneration_ == p.generation && !p.order[b.passSlot_]) p.order[b.passSlot_] = &b;
}

void World::LeavePasses(Behaviour& b) {
  BehaviourPassLists& p = books_->passes;
  if (b.liveSlot_ >= p.live.size() || p.live[b.liveSlot_] != &b) return;
  p.live[b.liveSlot_] = p.live.back();
  p.live[b.liveSlot_]->liveSlot_ = b.liveSlot_;
  p.live.pop_back();
  p.changed = true;
  if (b.passGeneration_ == p.generation && p.order[b.passSlot_] == &b) p.order[b.passSlot_] = nullptr;
}

void World::PreparePasses() {
  BehaviourPassLists& p = books_->passes;
  if (!p.changed || p.depth > 0) return;
  p.changed = false;
  p.order = p.live;
  auto executionOrder = [](const Behaviour* b) { return b->GetTypeInfo() ? b->GetTypeInfo()->executionOrder : 0; };
  std::sort(p.order.begin(), p.order.end(), [&](const Behaviour* a, const Behaviour* b) {
    const int oa = executionOrder(a), ob = executionOrder(b);
    return oa != ob ? oa < ob : a->sequence_ < b->sequence_;
  });
  ++p.generation;
  p.starts.clear();
  p.fixedUpdates.clear();
  p.updates.clear();
  p.lateUpdates.clear();
  for (std::uint32_t i = 0; i < p.order.size(); ++i) {
    Behaviour& b = *p.order[i];
    b.passSlot_ = i;
    b.passGeneration_ = p.generation;
    const std::uint8_t calls = b.GetTypeInfo() ? b.GetTypeInfo()->behaviourCalls : kAllBehaviourCalls;
    if (!b.started_) p.starts.push_back(i);
    if (calls & kCallFixedUpdate) p.fixedUpdates.push_back(i);
    if (calls & kCallUpdate) p.updates.push_back(i);
    if (calls & kCallLateUpdate) p.lateUpdates.push_back(i);
  }
}

void World::RunStarts() {
  PreparePasses();
  BehaviourPassLists& p = books_->passes;
  ++p.depth;
  for (std::size_t i = 0; i < p.starts.size(); ++i) {
    Behaviour* b = p.order[p.starts[i]];
    if (!b || b->started_) continue;
    b->started_ = true;
    if (!b->GetTypeInfo() || (b->GetTypeInfo()->behaviourCalls & kCallStart)) SafeCall([&] { b->Start(); });
  }
  --p.depth;
  // Everyone listed has started or stopped being live; the latter come back
  // through a sort.
  if (p.depth == 0) p.starts.clear();
}

void World::Tick(double seconds) {
  // 1. clocks
  const float clamped = static_cast<float>(std::min(seconds, static_cast<double>(time_.maximumDeltaTime)));
  time_.unscaledDeltaTime = static_cast<float>(seconds);
  time_.deltaTime = clamped * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += seconds;
  time_.realtimeSinceStartup += seconds;
  time_.frameCount++;
  // 2. starts, so that a behaviour has started (and set up its handlers)
  // before the first input that reaches its object
  RunStarts();
  // 3. input and pointer events; behaviours that the handlers made start
  // before this frame's per-frame calls
  for (auto& m : modules_) SafeCall([&] { m->OnInput(); });
  RunStarts();
  // 4. fixed steps
  time_.fixedAccumulator += time_.deltaTime;
  while (time_.fixedAccumulator >= time_.fixedDeltaTime - 1e-7) {
    time_.fixedAccumulator -= time_.fixedDeltaTime;
    time_.inFixedStep = true;
    RunPass(books_->passes.fixedUpdates, [](Behaviour& b) { b.FixedUpdate(); });
    for (auto& m : modules_) SafeCall([&] { m->OnFixedStep(); });
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = false;
  }
  // 5. frame updates
  RunPass(books_->passes.updates, [](Behaviour& b) { b.Update(); });
  // 6. continuations
  for (auto& m : modules_) SafeCall([&] { m->OnContinuations(); });
  // 7. late updates
  RunPass(books_->passes.lateUpdates, [](Behaviour& b) { b.LateUpdate(); });
  // 8. rebuild and draw
  for (auto& m : modules_) SafeCall([&] { m->OnRender(); });
  // 9. end of frame
  FlushDestroys();
  if (books_->pendingLoad >= 0) {
    const int index = std::exchange(books_->pendingLoad, -1);
    try {
      DoLoadScene(index);
    } catch (const std::exception& e) {
      FailSceneLoad("scene build index " + std::to_string(index) + " did not load: " + e.what());
    }
  }
}

void World::RunSeconds(double seconds) {
  const int frames = static_cast<int>(seconds / kHeadlessFrame + 0.5);
  RunFrames(frames);
}

}  // namespace engine
