// The async modules of a world: frame-loop routines and delays (order 100,
// before tweens at 300) and real-time continuations (order 400, after them),
// plus the list of live task frames that shutdown destroys.
#include <algorithm>
#include <unordered_map>
#include <vector>

#include "engine/async/delay.h"
#include "engine/async/register.h"
#include "engine/async/routine.h"
#include "engine/core/log.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Frame sums and clock differences reach a duration within this margin, so
// that 180 frames of 1/60 s make 3 s.
constexpr double kEpsilon = 1e-6;

// One suspended frame-loop wait. Shared by the awaiter and the module's list;
// the handle is emptied once resumed or when the awaiting frame is destroyed,
// and the module drops empty entries.
struct FrameWait {
  std::coroutine_handle<> handle;
  // RunWaits adds no time while the frame count still equals this, so even a 0 s wait ends in a
  // later frame.
  int startFrame = 0;
  bool nextFrameOnly = false;
  bool unscaled = false;
  double seconds = 0;
  double elapsed = 0;
  CancellationToken token;
  // Set by RunWaits just before it resumes the frame, so that await_resume throws instead of
  // returning.
  bool canceled = false;
};

// Holds an absolute due time on the real-time clock, so nothing is summed per frame. The sequence
// number orders waits that are due at the same time.
struct RealtimeWait {
  std::coroutine_handle<> handle;
  int startFrame = 0;
  double due = 0;
  std::uint64_t sequence = 0;
};

}  // namespace

namespace detail {

// State of one started routine, shared by every frame of its nesting chain through the promise's
// record pointer. The module's list owns it, while a RoutineHandle holds it weakly.
struct RoutineRecord {
  class AsyncModule* module = nullptr;
  Behaviour* host = nullptr;
  std::shared_ptr<ObjectLife> hostLife;
  // The outermost frame, which End destroys. Routine objects living inside it destroy their own
  // frames in turn.
  std::coroutine_handle<RoutinePromise> root;
  // The innermost frame of a nested routine, the one to resume.
  std::coroutine_handle<RoutinePromise> current;
  RoutineWaitKind wait = RoutineWaitKind::NextFrame;
  double seconds = 0;
  double elapsed = 0;
  double startRealtime = 0;
  int startFrame = 0;
  // True while Step is inside resume(). A frame must not be destroyed or resumed again during that
  // time.
  bool running = false;
  bool ended = false;
};

class AsyncModule : public WorldModule {
 public:
  explicit AsyncModule(World& world) : world_(world) {}
  ~AsyncModule() override { Shutdown(); }

  void OnContinuations() override {
    RunRoutines();
    RunWaits();
  }
  void OnBehaviourDisabled(Behaviour& behaviour) override { StopHostedBy(&behaviour); }
  void OnObjectDestroyed(Object& object) override { StopHostedBy(&object); }
  void OnShutdown() override { Shutdown(); }

  World& GetWorld() { return world_; }

  // ----- task frames
  void Track(TrackedFrame& f) {
    f.tracker = this;
    f.prev = nullptr;
    f.next = frames_;
    if (frames_) frames_->prev = &f;
    frames_ = &f;
  }
  void Untrack(TrackedFrame& f) {
    if (f.prev)
      f.prev->next = f.next;
    else
      frames_ = f.next;
    if (f.next) f.next->prev = f.prev;
    f.tracker = nullptr;
    f.prev = f.next = nullptr;
  }

  // ----- frame waits
  void Enqueue(std::shared_ptr<FrameWait> wait) { waits_.push_back(std::move(wait)); }

  // ----- routines
  std::shared_ptr<RoutineRecord> Start(Behaviour& host, std::coroutine_handle<RoutinePromise> h);
  void End(RoutineRecord& r) {
    r.ended = true;
    // A routine stopped during its own step is destroyed once the step
    // returns to Step.
    if (r.running || !r.root) return;
    // Both handles are emptied before the frame is destroyed, so a destructor in the frame that
    // leads back to End finds no root and returns.
    r.current = {};
    std::exchange(r.root, {}).destroy();
  }

 private:
  // Runs the innermost frame up to its next wait or to the end of the routine. If the body
  // finished, failed or was stopped meanwhile, End could only mark the record, so it is called
  // again here to destroy the frame.
  void Step(RoutineRecord& r) {
    r.running = true;
    r.current.resume();
    r.running = false;
    if (r.ended) End(r);
  }

  // Adds this frame's time to the record although it is const, so it must run once per record and
  // frame. A scaled wait of 0.05 s with a delta of 0.02 s skips its starting frame, then sums
  // 0.02, 0.04 and 0.06, and is over in the third frame after it.
  bool WaitOver(RoutineRecord& r) const {
    const TimeState& t = world_.Time();
    if (t.frameCount == r.startFrame) return false;
    switch (r.wait) {
      case RoutineWaitKind::NextFrame:
        return true;
      case RoutineWaitKind::ScaledSeconds:
        r.elapsed += t.deltaTime;
        return r.elapsed >= r.seconds - kEpsilon;
      case RoutineWaitKind::RealtimeSeconds:
        return t.realtimeSinceStartup - r.startRealtime >= r.seconds - kEpsilon;
    }
    return true;
  }

  void RunRoutines() {
    // Routines started during this pass wait for the next frame.
    std::vector<std::shared_ptr<RoutineRecord>> batch = routines_;
    for (auto& r : batch) {
      // A routine resumed earlier in this pass may have stopped this one.
      if (r->ended || r->running) continue;
      if (!r->hostLife->object) {
        End(*r);
        continue;
      }
      if (WaitOver(*r)) Step(*r);
    }
    // Forget runs before the list lets go of the record, so byHost_ is not left with a dangling
    // pointer.
    std::erase_if(routines_, [this](const auto& r) {
      if (r->ended) Forget(*r);
      return r->ended;
    });
  }

  // Works on a copy, because resumed frames may enqueue new waits; those are first looked at in
  // the next pass.
  void RunWaits() {
    const TimeState& t = world_.Time();
    std::vector<std::shared_ptr<FrameWait>> batch = waits_;
    for (auto& w : batch) {
      if (!w->handle) continue;
      bool due = false;
      // Checked before the frame and time tests, so cancellation wins over a wait that would also
      // be due now. It is noticed only when this pass runs, not at the moment it is requested.
      if (w->token.IsCancellationRequested()) {
        w->canceled = true;
        due = true;
      } else if (t.frameCount != w->startFrame) {
        if (w->nextFrameOnly) {
          due = true;
        } else {
          w->elapsed += w->unscaled ? t.unscaledDeltaTime : t.deltaTime;
          due = w->elapsed >= w->seconds - kEpsilon;
        }
      }
      // The handle is emptied before the call, since the resumed frame may finish and destroy its
      // awaiter, and so that the entry is dropped below.
      if (due) std::exchange(w->handle, {}).resume();
    }
    std::erase_if(waits_, [](const auto& w) { return !w->handle; });
  }

  // Every destroyed object comes through here, so a host is looked up, not
  // searched for among all routines: unloading a scene stays linear in its
  // objects however many routines run.
  void StopHostedBy(const Object* host) {
    auto it = byHost_.find(host);
    if (it == byHost_.end()) return;
    // Copied because End runs destructors of the frame's locals, which may start routines on the
    // same host and change the vector. End leaves the records in both containers; RunRoutines
    // drops them later.
    const std::vector<RoutineRecord*> batch = it->second;
    for (RoutineRecord* r : batch)
      if (!r->ended) End(*r);
  }

  // A record leaves routines_ (which keeps it alive) only through here.
  void Forget(RoutineRecord& r) {
    // The host serves only as a key here and is not dereferenced, so it may already be destroyed.
    auto it = byHost_.find(r.host);
    if (it == byHost_.end()) return;
    std::erase(it->second, &r);
    if (it->second.empty()) byHost_.erase(it);
  }

  // Runs from OnShutdown and again from the destructor, where emptied containers leave nothing to
  // do. The records are swapped out first, so destructors run by End cannot disturb the loop.
  void Shutdown() {
    std::vector<std::shared_ptr<RoutineRecord>> records;
    records.swap(routines_);
    byHost_.clear();
    for (auto& r : records) End(*r);
    // Destroying a frame runs its locals' destructors: awaiters leave what
    // they wait on, and frames waiting on it are destroyed in turn here.
    while (frames_) {
      // Takes the head anew each time, because destroying one frame can remove others from the
      // list. Untracking first clears the tracker, so the promise's own UntrackFrame call does
      // nothing.
      TrackedFrame* f = frames_;
      Untrack(*f);
      f->handle.destroy();
    }
    waits_.clear();
  }

  World& world_;
  TrackedFrame* frames_ = nullptr;
  std::vector<std::shared_ptr<FrameWait>> waits_;
  std::vector<std::shared_ptr<RoutineRecord>> routines_;
  // The live records of routines_ by host, in start order.
  std::unordered_map<const Object*, std::vector<RoutineRecord*>> byHost_;
};

std::shared_ptr<RoutineRecord> AsyncModule::Start(Behaviour& host, std::coroutine_handle<RoutinePromise> h) {
  auto r = std::make_shared<RoutineRecord>();
  r->module = this;
  r->host = &host;
  r->hostLife = host.Life();
  r->root = r->current = h;
  // Must be set before the first step, because the routine's first wait reads the record through
  // its promise.
  h.promise().record = r.get();
  routines_.push_back(r);
  byHost_[&host].push_back(r.get());
  Step(*r);
  // A routine that ended within its first step is dropped at once, so the weak handle made from
  // the result has already expired when the caller gets it.
  if (r->ended) {
    Forget(*r);
    std::erase(routines_, r);
  }
  return r;
}

class RealtimeModule : public WorldModule {
 public:
  explicit RealtimeModule(World& world) : world_(world) {}

  void Enqueue(std::shared_ptr<RealtimeWait> wait) {
    wait->sequence = nextSequence_++;
    waits_.push_back(std::move(wait));
  }

  // Collects the due waits before resuming any, so waits enqueued by resumed frames stay out of
  // this pass. With waits due at 1.5 and 1.2 and the clock at 1.6, the one due at 1.2 resumes
  // first.
  void OnContinuations() override {
    const TimeState& t = world_.Time();
    std::vector<std::shared_ptr<RealtimeWait>> due;
    for (auto& w : waits_)
      if (w->handle && t.frameCount != w->startFrame && t.realtimeSinceStartup >= w->due - kEpsilon) due.push_back(w);
    // Earlier due times first, as timers firing in order would post them.
    std::sort(due.begin(), due.end(), [](const auto& a, const auto& b) {
      return a->due != b->due ? a->due < b->due : a->sequence < b->sequence;
    });
    // The handle is tested again because a frame resumed earlier in this loop may have destroyed
    // this one.
    for (auto& w : due)
      if (w->handle) std::exchange(w->handle, {}).resume();
    std::erase_if(waits_, [](const auto& w) { return !w->handle; });
  }
  void OnShutdown() override { waits_.clear(); }

  World& GetWorld() { return world_; }

 private:
  World& world_;
  std::vector<std::shared_ptr<RealtimeWait>> waits_;
  std::uint64_t nextSequence_ = 0;
};

// Without a world the tracker stays null, and UntrackFrame then does nothing.
void TrackFrame(TrackedFrame& frame) {
  if (World* w = World::CurrentOrNull()) w->GetModule<AsyncModule>().Track(frame);
}

void UntrackFrame(TrackedFrame& frame) {
  if (frame.tracker) static_cast<AsyncModule*>(frame.tracker)->Untrack(frame);
}

// ----------------------------------------------------------------- routines

void RoutineWaitAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) const {
  RoutineRecord& r = *h.promise().record;
  const TimeState& t = r.module->GetWorld().Time();
  r.wait = kind;
  r.seconds = seconds;
  r.elapsed = 0;
  r.startFrame = t.frameCount;
  r.startRealtime = t.realtimeSinceStartup;
}

// The child takes over the record and starts within the same step, so nesting costs no extra
// frame.
std::coroutine_handle<> NestedRoutineAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> parent) const {
  RoutinePromise& c = child.promise();
  c.record = parent.promise().record;
  c.parent = parent;
  c.record->current = child;
  return child;
}

std::coroutine_handle<> RoutineFinalAwaiter::await_suspend(std::coroutine_handle<RoutinePromise> h) const noexcept {
  RoutinePromise& p = h.promise();
  // A finished child continues its parent in the same step, unless the routine was stopped
  // meanwhile; then the parent must not run on, and control returns to Step.
  if (p.parent && !p.record->ended) {
    p.record->current = p.parent;
    return p.parent;
  }
  p.record->ended = true;
  return std::noop_coroutine();
}

void RoutinePromise::unhandled_exception() noexcept {
  // Set before the final awaiter runs, so a failure in a nested routine ends the whole chain and
  // its parent cannot catch it.
  record->ended = true;
  try {
    throw;
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
  } catch (...) {
    Debug::LogError("a routine failed with an exception that is not a std::exception");
  }
}

}  // namespace detail

bool RoutineHandle::IsRunning() const {
  auto r = record_.lock();
  return r && !r->ended;
}

RoutineHandle StartRoutine(Behaviour& host, Routine routine) {
  if (!routine) throw ArgumentNullException("routine: no routine to start");
  if (!host.IsActiveAndEnabled()) {
    Debug::LogError("Coroutine couldn't be started because the behaviour on '" + host.GetGameObject().GetName() +
                    "' is not active and enabled!");
    return {};
  }
  auto& module = host.GetWorld().GetModule<detail::AsyncModule>();
  // Moves ownership of the frame to the record; otherwise the parameter's destructor would destroy
  // a running routine's frame. On the early return above, that destructor is what frees it.
  return RoutineHandle(module.Start(host, std::exchange(routine.handle_, {})));
}

void StopRoutine(const RoutineHandle& handle) {
  if (auto r = handle.record_.lock(); r && !r->ended) r->module->End(*r);
}

// -------------------------------------------------------------------- waits

namespace {

detail::AsyncModule& FrameModule() { return World::Current().GetModule<detail::AsyncModule>(); }

class FrameWaitAwaiter {
 public:
  explicit FrameWaitAwaiter(std::shared_ptr<FrameWait> wait) : wait_(std::move(wait)) {}
  FrameWaitAwaiter(const FrameWaitAwaiter&) = delete;
  FrameWaitAwaiter& operator=(const FrameWaitAwaiter&) = delete;
  ~FrameWaitAwaiter() { wait_->handle = {}; }
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    detail::AsyncModule& m = FrameModule();
    wait_->handle = h;
    wait_->startFrame = m.GetWorld().Time().frameCount;
    m.Enqueue(wait_);
  }
  void await_resume() const {
    if (wait_->canceled) throw OperationCanceledException("The operation was canceled.");
  }

 private:
  std::shared_ptr<FrameWait> wait_;
};

class RealtimeWaitAwaiter {
 public:
  explicit RealtimeWaitAwaiter(double seconds) : wait_(std::make_shared<RealtimeWait>()), seconds_(seconds) {}
  RealtimeWaitAwaiter(const RealtimeWaitAwaiter&) = delete;
  RealtimeWaitAwaiter& operator=(const RealtimeWaitAwaiter&) = delete;
  ~RealtimeWaitAwaiter() { wait_->handle = {}; }
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) {
    auto& m = World::Current().GetModule<detail::RealtimeModule>();
    const TimeState& t = m.GetWorld().Time();
    wait_->handle = h;
    wait_->startFrame = t.frameCount;
    // Counted from the moment of suspension: at 10.0 s on the clock, a delay of 2.5 s is due at
    // 12.5.
    wait_->due = t.realtimeSinceStartup + seconds_;
    m.Enqueue(wait_);
  }
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<RealtimeWait> wait_;
  double seconds_;
};

}  // namespace

Task<> Delay(float seconds, CancellationToken token, DelayTiming timing) {
  // Throws inside the coroutine body, so the error is stored in the returned task instead of
  // reaching the caller directly.
  token.ThrowIfCancellationRequested();
  auto wait = std::make_shared<FrameWait>();
  wait->seconds = seconds;
  wait->unscaled = timing == DelayTiming::Unscaled;
  wait->token = token;
  co_await FrameWaitAwaiter(std::move(wait));
}

Task<> NextFrame() {
  auto wait = std::make_shared<FrameWait>();
  wait->nextFrameOnly = true;
  co_await FrameWaitAwaiter(std::move(wait));
}

Task<> RealtimeDelay(double seconds) {
  // Finishes synchronously for zero or negative times, unlike Delay, which still waits for a later
  // frame.
  if (seconds <= 0) co_return;
  co_await RealtimeWaitAwaiter(seconds);
}

std::unique_ptr<WorldModule> detail::MakeFrameLoopModule(World& world) { return std::make_unique<AsyncModule>(world); }
std::unique_ptr<WorldModule> detail::MakeRealtimeModule(World& world) {
  return std::make_unique<RealtimeModule>(world);
}

}  // namespace engine
