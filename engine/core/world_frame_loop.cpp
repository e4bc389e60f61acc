// One frame, in the fixed order (World::Tick).
#include <algorithm>
#include <string>
#include <utility>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/core/world_books.h"

namespace engine {

std::vector<Behaviour*> World::LiveBehaviours() {
  std::vector<Behaviour*> list;
  for (auto& r : books_->behaviours)
    if (Behaviour* b = r.Get(); b && b->live_) list.push_back(b);
  std::stable_sort(list.begin(), list.end(), [](Behaviour* a, Behaviour* b) {
    const int oa = a->GetTypeInfo() ? a->GetTypeInfo()->executionOrder : 0;
    const int ob = b->GetTypeInfo() ? b->GetTypeInfo()->executionOrder : 0;
    return oa < ob;
  });
  return list;
}

void World::RunStarts() {
  ForEachBehaviour([this](Behaviour& b) {
    if (b.started_) return;
    b.started_ = true;
    SafeCall([&] { b.Start(); });
  });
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
    ForEachBehaviour([this](Behaviour& b) {
      if (b.started_) SafeCall([&] { b.FixedUpdate(); });
    });
    for (auto& m : modules_) SafeCall([&] { m->OnFixedStep(); });
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = false;
  }
  // 5. frame updates
  ForEachBehaviour([this](Behaviour& b) {
    if (b.started_) SafeCall([&] { b.Update(); });
  });
  // 6. continuations
  for (auto& m : modules_) SafeCall([&] { m->OnContinuations(); });
  // 7. late updates
  ForEachBehaviour([this](Behaviour& b) {
    if (b.started_) SafeCall([&] { b.LateUpdate(); });
  });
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
