/*
 * Adds up frame time and notifies listeners when a step crosses the limit; looping is one more
 * listener that subtracts the limit.
 */
#include "framework/timer.h"

#include "engine/core/statics.h"

Timer::Timer(float limittime, bool setLoop) : limitTime_(limittime) {
  if (setLoop) endCallback_.AddListener([this] { ResetLoopTimer(); });
}

Timer::Timer(float limittime, bool setLoop, std::function<void()> action) : limitTime_(limittime) {
  if (!action) throw engine::ArgumentNullException("Value cannot be null. (Parameter 'action')");
  endCallback_.AddListener(std::move(action));
  if (setLoop) endCallback_.AddListener([this] { ResetLoopTimer(); });
}

void Timer::Update() {
  const bool before = IsEnd();
  totalTime_ += engine::Time::DeltaTime();
  // With limit 1 and total 0.9, a 0.3 step reaches 1.2 and fires; a loop reset then keeps the 0.2
  // overshoot.
  if (before != IsEnd()) endCallback_.Invoke();
}
