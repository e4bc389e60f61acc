#pragma once
#include <functional>

#include "engine/core/event.h"

// A countdown or loop timer advanced by its owner once per frame with the
// frame's scaled time. The end event fires when an update carries the total
// from at or below the limit to above it (a strict comparison).
class Timer {
 public:
  Timer(float limittime, bool setLoop);
  // `action` runs first, while the total is still above the limit; the loop
  // reset, if any, follows it.
  Timer(float limittime, bool setLoop, std::function<void()> action);
  Timer(const Timer&) = delete;
  Timer& operator=(const Timer&) = delete;

  float LimitTime() const { return limitTime_; }
  float TotalTime() const { return totalTime_; }
  bool IsEnd() const { return limitTime_ < totalTime_; }

  void Update();
  void ResetLoopTimer() { totalTime_ -= limitTime_; }
  void ResetTimer() { totalTime_ = 0; }
  void ResetTimer(float limitTime) {
    totalTime_ = 0;
    limitTime_ = limitTime;
  }
  void SetTime(float time) { totalTime_ = time; }
  void AddTime(float time) { totalTime_ += time; }
  void RemoveTime(float time) { totalTime_ -= time; }
  // Unclamped: above 1 after the end, not finite for a zero limit.
  float GetProgress() const { return totalTime_ / limitTime_; }

 private:
  float limitTime_ = 0;
  float totalTime_ = 0;
  engine::Event<> endCallback_;
};
