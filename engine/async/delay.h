#pragma once
// Waits that tasks await, resumed by the running world's frame loop in its
// continuation phase (frame step 6).
//
// Frame counting: a wait started in frame N (or before the first frame) is
// first checked in frame N's continuation phase, where it only looks at its
// token; from frame N + 1 on each check adds that frame's delta time, and the
// wait ends in the first frame whose sum reaches the duration (within 1e-6 s).
// At 60 frames a second a 0.6 s delay started in frame N resumes in frame
// N + 36; a zero or negative duration resumes in frame N + 1.
#include "engine/async/cancellation.h"
#include "engine/async/task.h"

namespace engine {

enum class DelayTiming {
  // Game time: follows the time scale (a time scale of 0 never ends the wait).
  Scaled,
  // Frame time before the time scale.
  Unscaled,
};

// Resumes after `seconds` of frame time. A cancelled token ends the wait with
// OperationCanceledException at its next per-frame check, not inside Cancel;
// a token cancelled before the call fails the task at once.
Task<> Delay(float seconds, CancellationToken token = {}, DelayTiming timing = DelayTiming::Scaled);

// Resumes in the next frame's continuation phase.
Task<> NextFrame();

// Resumes once `seconds` of real time (the world's real-time clock, which
// ignores the time scale) have passed, in the continuation phase of the first
// frame at or after the due time, after routines, frame delays and tweens.
// Never inside the frame that started it; zero or less has completed already.
// Not cancellable.
Task<> RealtimeDelay(double seconds);

}  // namespace engine
