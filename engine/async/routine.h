#pragma once
// Frame-based routines owned by a host behaviour.
//
// A routine is a coroutine returning Routine. StartRoutine runs its first step
// at once, inside the call; later steps resume in the frame loop's
// continuation phase (frame step 6, before frame delays and tweens). A routine
// body may co_await:
//   WaitForSeconds(s)          s seconds of scaled game time
//   WaitForSecondsRealtime(s)  s seconds of the real-time clock
//   WaitForNextFrame()         the next frame
//   another Routine            run as a nested part of this routine
// Every wait ends in a later frame than the one it began in, even for 0 s;
// timed waits count frames the way frame delays do (see delay.h).
//
// A routine stops when its body ends, through StopRoutine, or when its host
// stops being active and enabled (disabled, its object or an ancestor
// deactivated) or is destroyed; once stopped it never runs again, also not
// after the host is enabled again, and its frame is destroyed. A failure in a
// routine is logged as an error line and ends the routine.
#include <coroutine>
#include <memory>
#include <utility>

namespace engine {

class Behaviour;
class Routine;
class RoutineHandle;

namespace detail {
struct RoutineRecord;
class RoutinePromise;

enum class RoutineWaitKind { NextFrame, ScaledSeconds, RealtimeSeconds };

struct RoutineWaitAwaiter {
  RoutineWaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<RoutinePromise> h) const;
  void await_resume() const noexcept {}
};

struct NestedRoutineAwaiter {
  std::coroutine_handle<RoutinePromise> child;
  bool await_ready() const noexcept { return !child || child.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> parent) const;
  void await_resume() const noexcept {}
};

struct RoutineFinalAwaiter {
  bool await_ready() const noexcept { return false; }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept;
  void await_resume() const noexcept {}
};
}  // namespace detail

struct WaitForSeconds {
  explicit WaitForSeconds(float s) : seconds(s) {}
  float seconds;
};
struct WaitForSecondsRealtime {
  explicit WaitForSecondsRealtime(float s) : seconds(s) {}
  float seconds;
};
struct WaitForNextFrame {};

class Routine {
 public:
  using promise_type = detail::RoutinePromise;

  Routine() = default;
  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&& other) noexcept {
    if (this != &other) {
      Reset();
      handle_ = std::exchange(other.handle_, {});
    }
    return *this;
  }
  // A routine that was never started is dropped with its frame.
  ~Routine() { Reset(); }
  explicit operator bool() const { return static_cast<bool>(handle_); }

 private:
  friend class detail::RoutinePromise;
  friend RoutineHandle StartRoutine(Behaviour& host, Routine routine);
  explicit Routine(std::coroutine_handle<detail::RoutinePromise> h) : handle_(h) {}
  void Reset() {
    if (handle_) std::exchange(handle_, {}).destroy();
  }
  std::coroutine_handle<detail::RoutinePromise> handle_;
};

namespace detail {
class RoutinePromise {
 public:
  Routine get_return_object() { return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this)); }
  std::suspend_always initial_suspend() const noexcept { return {}; }
  RoutineFinalAwaiter final_suspend() const noexcept { return {}; }
  void return_void() const noexcept {}
  void unhandled_exception() noexcept;

  // Only the routine waits and nested routines can be awaited.
  RoutineWaitAwaiter await_transform(WaitForSeconds w) const { return {RoutineWaitKind::ScaledSeconds, w.seconds}; }
  RoutineWaitAwaiter await_transform(WaitForSecondsRealtime w) const {
    return {RoutineWaitKind::RealtimeSeconds, w.seconds};
  }
  RoutineWaitAwaiter await_transform(WaitForNextFrame) const { return {RoutineWaitKind::NextFrame, 0}; }
  NestedRoutineAwaiter await_transform(const Routine& r) const { return {RoutineChild(r)}; }

  RoutineRecord* record = nullptr;
  std::coroutine_handle<RoutinePromise> parent;

 private:
  static std::coroutine_handle<RoutinePromise> RoutineChild(const Routine& r) { return r.handle_; }
};
}  // namespace detail

class RoutineHandle {
 public:
  RoutineHandle() = default;
  // Started and neither ended nor stopped.
  bool IsRunning() const;

 private:
  friend RoutineHandle StartRoutine(Behaviour& host, Routine routine);
  friend void StopRoutine(const RoutineHandle& handle);
  explicit RoutineHandle(std::weak_ptr<detail::RoutineRecord> r) : record_(std::move(r)) {}
  std::weak_ptr<detail::RoutineRecord> record_;
};

// Runs the first step now. A host that is not active and enabled cannot run
// routines: an error line is logged and the empty handle comes back.
RoutineHandle StartRoutine(Behaviour& host, Routine routine);
// Stops the routine; a stop from inside its own step takes effect when that
// step reaches its next wait. Nothing happens for an ended routine.
void StopRoutine(const RoutineHandle& handle);

}  // namespace engine
