/*
 * Checks when tasks and routines run, fail and get destroyed, by ticking a headless world in steps
 * of a sixtieth of a second and comparing frame numbers. Small coroutines append to a shared trace
 * or write to a probe, and the tests tick the world and read these back with the error log. Tasks
 * come first, then delays and cancellation, then routines tied to a host component, then shutdown.
 * The trace is global and is cleared before each test; guards inside coroutine frames report when
 * a frame is destroyed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/async/cancellation.h"
#include "engine/async/delay.h"
#include "engine/async/routine.h"
#include "engine/async/task.h"
#include "engine/core/registry.h"
#include "engine/core/statics.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// The component that owns member coroutines and hosts routines. Its counter is a member, so a
// coroutine resuming after the object is freed would write to dead memory.
class AsyncHost : public MonoBehaviour {
 public:
  // Lets a test run code in the middle of a frame; when empty, the update does nothing.
  std::function<void()> onUpdate;
  int resumed = 0;
  void Update() override {
    if (onUpdate) onUpdate();
  }
  // Touches the object after a real-time wait.
  Task<> ResumeLater(double seconds) {
    co_await RealtimeDelay(seconds);
    ++resumed;
  }
  // The token is taken by value so that the suspended frame holds its own.
  Task<> CancellableWait(CancellationToken token) {
    co_await Delay(1.0f, token);
    ++resumed;
  }
};

// Records that the coroutine frame holding it has been destroyed.
struct FrameGuard {
  // Must outlive the coroutine frame, since the destructor writes through it, possibly as late as
  // world shutdown.
  bool* gone;
  ~FrameGuard() { *gone = true; }
};

// Records the order of steps across coroutines. Tests compare it whole, so an extra or missing
// step fails too.
std::vector<std::string> trace;

// What one routine leaves behind: the frame number of each step, and whether its coroutine frame
// is gone.
struct RoutineProbe {
  std::vector<int> frames;
  bool frameGone = false;
};

class Async : public WorldTest {
 protected:
  void SetUp() override {
    RegisterType<AsyncHost>("AsyncHost");
    trace.clear();
  }
  // Frames still suspended are destroyed with the world, and may write to
  // the fixture's probes then.
  void TearDown() override { worldPtr.reset(); }
  RoutineProbe probe, other;
  // Ticks until the task completes; answers the frame count then, or -1.
  int FrameWhenDone(const Task<>& t, int limit) {
    for (int i = 0; i < limit && !t.IsCompleted(); ++i) world.Tick();
    return t.IsCompleted() ? Time::FrameCount() : -1;
  }
  AsyncHost& MakeHost(const std::string& name = "Host") { return GameObject::Create(name).AddComponent<AsyncHost>(); }
};

// Never suspends, so its task is already complete when the caller gets it.
Task<int> Immediate() {
  trace.push_back("immediate");
  co_return 7;
}

Task<> AwaitsFinishedThenFrame() {
  trace.push_back("begin");
  const int v = co_await Immediate();
  trace.push_back("got " + std::to_string(v));
  co_await NextFrame();
  trace.push_back("frame " + std::to_string(Time::FrameCount()));
}

TEST_F(Async, BodyRunsInsideTheCallAndAFinishedTaskContinuesSynchronously) {
  Task<> t = AwaitsFinishedThenFrame();
  // No tick has run yet: everything up to the first real suspension happened inside the call.
  EXPECT_EQ(trace, (std::vector<std::string>{"begin", "immediate", "got 7"}));
  EXPECT_FALSE(t.IsCompleted());
  world.Tick();
  EXPECT_EQ(trace.back(), "frame 1");
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_FALSE(t.IsFaulted());
}

// The text is passed by value because the body outlives the call; a reference to a temporary
// string would dangle after the first wait.
Task<int> FailsAfterFrames(int frames, std::string what) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  throw ArgumentException(what);
}

Task<> CatchesFailure() {
  try {
    co_await FailsAfterFrames(2, "bad value");
  } catch (const ArgumentException& e) {
    trace.push_back(std::string("caught ") + e.what() + " at " + std::to_string(Time::FrameCount()));
  }
}

TEST_F(Async, PendingTaskResumesItsAwaiterWithTheFailure) {
  Task<> t = CatchesFailure();
  // Two waits end in frame 2, and the awaiter catches the exception in that same frame. Having
  // been caught, it is not logged.
  world.RunFrames(2);
  EXPECT_EQ(trace, (std::vector<std::string>{"caught bad value at 2"}));
  EXPECT_TRUE(t.IsCompleted());
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(Async, AwaitingANullTaskThrowsNullReference) {
  // A default-made task has no coroutine behind it. The exception is stored in the awaiting task,
  // so the call itself does not throw.
  auto awaitNull = []() -> Task<> { co_await Task<>(); };
  Task<> t = awaitNull();
  EXPECT_TRUE(t.IsFaulted());
  EXPECT_THROW(t.Result(), NullReferenceException);
}

// The wait gives the caller a frame in which to drop, keep or forget the handle before the failure
// happens.
Task<> FailsNextFrame(bool cancel) {
  co_await NextFrame();
  if (cancel) throw OperationCanceledException("canceled");
  throw InvalidOperationException("boom");
}

// An error is logged once nobody can observe it any more: at the failure if the handle is gone or
// forgotten, otherwise when the last handle goes. Reading the result counts as observing, and
// cancellation is never logged. The two counts are running totals, taken after the failing frame
// and after the drop, so 1, 1 means that nothing was logged twice.
TEST_F(Async, UnobservedFailureIsLoggedExactlyOnce) {
  struct Case {
    const char* name;
    bool keepHandle;
    bool forget;
    bool readResult;
    bool cancel;
    int errorsWhenFailing;
    int errorsAfterDrop;
  };
  const Case cases[] = {
      {"handle dropped before the failure", false, false, false, false, 1, 1},
      {"handle kept: logged when it goes", true, false, false, false, 0, 1},
      {"forgotten: logged when failing", true, true, false, false, 1, 1},
      {"result read: observed", true, false, true, false, 0, 0},
      {"cancellation, handle dropped", false, false, false, true, 0, 0},
      {"cancellation, handle kept", true, false, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.lines.clear();
    Task<> t = FailsNextFrame(c.cancel);
    // Must come before the drop below, as forgetting needs the task that the handle refers to.
    if (c.forget) t.Forget();
    if (!c.keepHandle) t = Task<>();
    world.Tick();
    EXPECT_EQ(log.Errors().size(), static_cast<std::size_t>(c.errorsWhenFailing));
    if (c.readResult) {
      EXPECT_THROW(t.Result(), InvalidOperationException);
    }
    // A dropped handle is null by now and has no state to ask.
    if (c.keepHandle) {
      EXPECT_EQ(t.IsCanceled(), c.cancel);
    }
    // Releases a kept handle, the last chance for an unread failure to be logged.
    t = Task<>();
    const auto errors = log.Errors();
    ASSERT_EQ(errors.size(), static_cast<std::size_t>(c.errorsAfterDrop));
    if (!errors.empty()) {
      EXPECT_EQ(errors[0], "boom");
    }
  }
}

// Traces before throwing, so the trace shows the order of completion even for tasks that fail.
Task<> AfterFrames(int frames, const char* failure) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  trace.push_back(std::to_string(frames));
  if (failure) throw InvalidOperationException(failure);
}

TEST_F(Async, WhenAllWaitsForEveryTaskAndRethrowsTheFirstFailureInListOrder) {
  Task<> all = WhenAll({AfterFrames(3, "first in list"), AfterFrames(1, "first in time"), AfterFrames(5, nullptr)});
  // By frame 4 both failures have happened, in frames 1 and 3, yet the wait still holds for the
  // task that needs five frames.
  world.RunFrames(4);
  EXPECT_FALSE(all.IsCompleted());
  world.Tick();
  ASSERT_TRUE(all.IsFaulted());
  EXPECT_EQ(trace, (std::vector<std::string>{"1", "3", "5"}));
  try {
    all.Result();
    ADD_FAILURE() << "no failure rethrown";
  } catch (const InvalidOperationException& e) {
    EXPECT_STREQ(e.what(), "first in list");
  }
  all = Task<>();
  EXPECT_TRUE(log.Errors().empty());  // every failure was observed by the wait
  EXPECT_TRUE(WhenAll({}).IsCompleted());
}

// With 0 frames it completes inside the call, so one list can mix finished and pending tasks.
Task<int> ValueAfterFrames(int frames) {
  for (int i = 0; i < frames; ++i) co_await NextFrame();
  co_return frames * 10;
}

TEST_F(Async, WhenAllOfValuesKeepsListOrder) {
  Task<std::vector<int>> all =
      WhenAll(std::vector<Task<int>>{ValueAfterFrames(2), ValueAfterFrames(0), Task<int>::FromResult(5)});
  world.RunFrames(2);
  // The tasks finish in another order than they are listed: the second and third are done before
  // the first, which gives 2 * 10 = 20 in frame 2.
  EXPECT_EQ(all.Result(), (std::vector<int>{20, 0, 5}));
}

TEST_F(Async, DelayCountsFrameTimeFromTheFrameAfterItStarted) {
  struct Case {
    const char* name;
    float seconds;
    DelayTiming timing;
    float timeScale;
    int frame;  // -1: never within 600 frames
  };
  // At 60 frames a second 0.6 s is 36 frames, or 18 when scaled time runs twice as fast. At scale
  // 0 scaled time stands still, so that delay never ends, while the unscaled one still takes 36.
  const Case cases[] = {
      {"0.6 s scaled", 0.6f, DelayTiming::Scaled, 1, 36},
      {"time scale 2", 0.6f, DelayTiming::Scaled, 2, 18},
      {"time scale 0", 0.6f, DelayTiming::Scaled, 0, -1},
      {"unscaled at time scale 0", 0.6f, DelayTiming::Unscaled, 0, 36},
      {"zero: next frame", 0, DelayTiming::Scaled, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per case starts the frame count at 0. The delay is given no world, so it
    // attaches to the one just made.
    World fresh;
    fresh.Time().timeScale = c.timeScale;
    Task<> d = Delay(c.seconds, {}, c.timing);
    int frame = -1;
    for (int i = 0; i < 600 && frame < 0; ++i) {
      fresh.Tick();
      if (d.IsCompleted()) frame = fresh.Time().frameCount;
    }
    EXPECT_EQ(frame, c.frame);
  }
}

TEST_F(Async, DelayStartedInAFrameUpdateDoesNotCountThatFrame) {
  AsyncHost& host = MakeHost();
  Task<> d;
  host.onUpdate = [&] {
    if (Time::FrameCount() == 1) d = Delay(0.1f);
  };
  world.Tick();
  // Started during frame 1, the delay first counts frame 2; 0.1 s is 6 frames, so it ends in frame
  // 7. Counting the starting frame would give 6.
  EXPECT_EQ(FrameWhenDone(d, 100), 7);
}

Task<> Dig(CancellationToken token) {
  trace.push_back("shovel shown");
  co_await Delay(0.6f, token);
  trace.push_back("dug");
}

TEST_F(Async, CancellationTakesEffectAtTheNextPerFrameCheck) {
  auto cts = std::make_unique<CancellationTokenSource>();
  Task<> dig = Dig(cts->Token());
  world.RunFrames(10);
  // Taken while the source is still usable. The token must go on reporting the cancellation after
  // its source is disposed and freed.
  CancellationToken token = cts->Token();
  cts->Cancel();
  cts->Dispose();
  EXPECT_THROW(cts->Cancel(), ObjectDisposedException);
  EXPECT_THROW(cts->Token(), ObjectDisposedException);
  cts.reset();
  EXPECT_TRUE(token.IsCancellationRequested());
  EXPECT_FALSE(dig.IsCompleted());  // not inside Cancel
  world.Tick();
  EXPECT_TRUE(dig.IsCanceled());
  EXPECT_EQ(trace, (std::vector<std::string>{"shovel shown"}));
  // Well past the 36 frames of the delay: a timer left behind would have shown itself by now.
  world.RunFrames(60);
  dig = Task<>();
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(Async, DelayWithAnAlreadyCancelledTokenFailsAtOnce) {
  CancellationTokenSource cts;
  cts.Cancel();
  // No tick is needed, unlike a cancellation that arrives while the delay is already waiting.
  Task<> d = Delay(1.0f, cts.Token());
  EXPECT_TRUE(d.IsCanceled());
  EXPECT_THROW(cts.Token().ThrowIfCancellationRequested(), OperationCanceledException);
}

TEST_F(Async, RealtimeDelayFollowsTheRealClockAndIgnoresTheTimeScale) {
  world.Time().timeScale = 0;
  Task<> real = RealtimeDelay(3.0);
  Task<> scaled = Delay(0.1f);
  // The headless real clock moves a sixtieth of a second per tick, so 3 s is 180 frames. The
  // scaled delay makes no progress meanwhile.
  EXPECT_EQ(FrameWhenDone(real, 400), 180);
  EXPECT_FALSE(scaled.IsCompleted());
  // Complete at once, whereas a frame delay of zero still waits for the next frame.
  EXPECT_TRUE(RealtimeDelay(0).IsCompleted());
}

// Takes the task by value, so its own frame keeps the wait alive after the caller has forgotten
// it.
Task<> Traced(Task<> wait, std::string name) {
  co_await wait;
  trace.push_back(name);
}

TEST_F(Async, RealtimeContinuationsRunAfterFrameDelaysAndInDueOrder) {
  // Started in the reverse of the expected order, so the trace cannot come out right by start
  // order alone. The half-frame wait is due in tick 1 along with the frame wait, and the other in
  // tick 2.
  Traced(RealtimeDelay(2 * World::kHeadlessFrame), "real, due later").Forget();
  Traced(RealtimeDelay(World::kHeadlessFrame / 2), "real, due first").Forget();
  Traced(NextFrame(), "frame 1").Forget();
  world.Tick();
  world.Tick();
  EXPECT_EQ(trace, (std::vector<std::string>{"frame 1", "real, due first", "real, due later"}));
}

TEST_F(Async, MemberCoroutineOfADestroyedObjectFailsInsteadOfTouchingIt) {
  AsyncHost& resumes = MakeHost("Resumes");
  AsyncHost& cancels = MakeHost("Cancels");
  resumes.ResumeLater(0.1).Forget();
  CancellationTokenSource cts;
  cancels.CancellableWait(cts.Token()).Forget();
  world.Destroy(&resumes.GetGameObject());
  world.Destroy(&cancels.GetGameObject());
  world.Tick();  // both are freed at the end of this frame
  // The host is already freed here, so the cancellation must reach the waiting coroutine without
  // touching it. The 10 frames below also cover the other coroutine's 0.1 s wait.
  cts.Cancel();
  world.RunFrames(10);
  const auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);  // the cancelled one reports nothing
  EXPECT_NE(errors[0].find("AsyncHost' has been destroyed"), std::string::npos);
}

// ------------------------------------------------------------------ routines

Routine Every(RoutineProbe* probe, float seconds) {
  FrameGuard guard{&probe->frameGone};
  for (;;) {
    probe->frames.push_back(Time::FrameCount());
    co_await WaitForSeconds(seconds);
  }
}

TEST_F(Async, RoutineRunsItsFirstStepInsideStartAndThenAfterEachTimedWait) {
  AsyncHost& host = MakeHost();
  RoutineHandle h = StartRoutine(host, Every(&probe, 1.0f));
  // Frame 0 is recorded before any tick, so the first step ran inside the start call.
  EXPECT_EQ(probe.frames, (std::vector<int>{0}));
  world.RunFrames(120);
  EXPECT_EQ(probe.frames, (std::vector<int>{0, 60, 120}));
  EXPECT_TRUE(h.IsRunning());
  StartRoutine(host, Every(&other, 0));
  world.RunFrames(2);
  // A wait of zero seconds means one step per frame.
  EXPECT_EQ(other.frames, (std::vector<int>{120, 121, 122}));
}

// Each case stops the routine in a different way after its second step, then undoes the stop where
// that is possible. The recorded frames must not grow, so enabling a host again does not revive
// its routine.
TEST_F(Async, RoutineStopsForGoodWithItsHost) {
  struct Case {
    const char* name;
    std::function<void(AsyncHost&, RoutineHandle&)> stop;
    std::function<void(AsyncHost&)> restore;  // may be empty
  };
  const Case cases[] = {
      {"host disabled", [](AsyncHost& h, RoutineHandle&) { h.SetEnabled(false); },
       [](AsyncHost& h) { h.SetEnabled(true); }},
      {"object deactivated", [](AsyncHost& h, RoutineHandle&) { h.GetGameObject().SetActive(false); },
       [](AsyncHost& h) { h.GetGameObject().SetActive(true); }},
      {"parent deactivated",
       [](AsyncHost& h, RoutineHandle&) { h.GetTransform().GetParent()->GetGameObject().SetActive(false); },
       [](AsyncHost& h) { h.GetTransform().GetParent()->GetGameObject().SetActive(true); }},
      {"object destroyed", [](AsyncHost& h, RoutineHandle&) { Destroy(&h.GetGameObject()); }, nullptr},
      {"host component destroyed", [](AsyncHost& h, RoutineHandle&) { Destroy(&h); }, nullptr},
      {"stopped through its handle", [](AsyncHost&, RoutineHandle& r) { StopRoutine(r); }, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& parent = GameObject::Create("Parent");
    AsyncHost& host = MakeHost();
    // The parent lets one case switch off the host indirectly, and lets the cleanup below destroy
    // both together.
    host.GetTransform().SetParent(&parent.GetTransform());
    probe = {};
    const int start = Time::FrameCount();
    RoutineHandle h = StartRoutine(host, Every(&probe, 0.5f));
    // Another host's routine is not stopped with this one.
    AsyncHost& bystander = MakeHost("Bystander");
    other = {};
    RoutineHandle kept = StartRoutine(bystander, Every(&other, 0.5f));
    // 30 frames is exactly the 0.5 s wait, so the second step has just run and the third is 30
    // frames away.
    world.RunFrames(30);
    c.stop(host, h);
    world.Tick();  // destruction happens at the end of this frame
    EXPECT_FALSE(h.IsRunning());
    EXPECT_TRUE(probe.frameGone);
    EXPECT_TRUE(kept.IsRunning());
    if (c.restore) c.restore(host);
    // Long enough for two more steps, had the routine survived.
    world.RunFrames(60);
    EXPECT_EQ(probe.frames, (std::vector<int>{start, start + 30}));
    Destroy(&parent);
    Destroy(&bystander.GetGameObject());
    world.Tick();
  }
}

Routine Child(RoutineProbe* probe) {
  FrameGuard guard{&probe->frameGone};
  co_await WaitForNextFrame();
  trace.push_back("child " + std::to_string(Time::FrameCount()));
  co_await WaitForSecondsRealtime(1.0f);
  trace.push_back("child " + std::to_string(Time::FrameCount()));
}

Routine Parent(RoutineProbe* probe) {
  trace.push_back("parent");
  // The child has no handle of its own; it runs, and is stopped, through the parent.
  co_await Child(probe);
  trace.push_back("parent " + std::to_string(Time::FrameCount()));
  co_await WaitForSeconds(1.0f);
}

TEST_F(Async, NestedRoutineRunsAsPartOfItsParentAndStopsWithIt) {
  world.Time().timeScale = 0;  // the real-time wait does not care
  AsyncHost& host = MakeHost();
  RoutineHandle h = StartRoutine(host, Parent(&probe));
  // The child wakes in frame 1 and waits 60 more in real time. The parent resumes in frame 61 too,
  // with no frame lost between them. Its last wait is on scaled time, which stands still, so it
  // adds nothing to the later trace.
  world.RunFrames(61);
  EXPECT_EQ(trace, (std::vector<std::string>{"parent", "child 1", "child 61", "parent 61"}));
  EXPECT_TRUE(probe.frameGone);

  trace.clear();
  h = StartRoutine(host, Parent(&other));
  StopRoutine(h);
  // No tick has run, so the child's body had already begun inside the start call, and stopping
  // destroyed its frame at once.
  EXPECT_TRUE(other.frameGone);
  world.RunFrames(5);
  EXPECT_EQ(trace, (std::vector<std::string>{"parent"}));
}

Routine FailsOnSecondStep() {
  co_await WaitForNextFrame();
  throw InvalidOperationException("routine failed");
}

Routine DisablesItsHost(AsyncHost* host) {
  trace.push_back("before");
  // Stops the routine while its own step is running. The step cannot be cut short, so it goes on
  // until the next wait.
  host->SetEnabled(false);
  trace.push_back("same step goes on");
  co_await WaitForNextFrame();
  trace.push_back("never");
}

TEST_F(Async, RoutineFailureIsLoggedAndEndsIt) {
  AsyncHost& host = MakeHost();
  RoutineHandle h = StartRoutine(host, FailsOnSecondStep());
  world.RunFrames(3);
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"routine failed"}));
  EXPECT_FALSE(h.IsRunning());
}

TEST_F(Async, RoutineStoppedFromInsideItsOwnStepEndsAtItsNextWait) {
  AsyncHost& host = MakeHost();
  RoutineHandle h = StartRoutine(host, DisablesItsHost(&host));
  EXPECT_FALSE(h.IsRunning());
  world.RunFrames(3);
  EXPECT_EQ(trace, (std::vector<std::string>{"before", "same step goes on"}));
}

TEST_F(Async, InactiveHostCannotStartARoutine) {
  AsyncHost& host = MakeHost();
  host.GetGameObject().SetActive(false);
  RoutineHandle h = StartRoutine(host, Every(&probe, 1.0f));
  EXPECT_FALSE(h.IsRunning());
  EXPECT_TRUE(probe.frames.empty());
  // The refusal is reported as one logged error rather than an exception, and the body never runs.
  EXPECT_EQ(log.Errors().size(), 1u);
}

// ----------------------------------------------------------------- shutdown

Task<> WaitsForever(bool* gone, Task<> inner) {
  FrameGuard guard{gone};
  co_await inner;
}

Task<> LongDelay(bool* gone) {
  FrameGuard guard{gone};
  co_await Delay(1000.0f);
}

TEST_F(Async, WorldShutdownDestroysSuspendedFrames) {
  bool outerGone = false, innerGone = false, realGone = false;
  WaitsForever(&outerGone, LongDelay(&innerGone)).Forget();
  WaitsForever(&realGone, RealtimeDelay(1000.0)).Forget();
  StartRoutine(MakeHost(), Every(&probe, 1000.0f));
  world.RunFrames(3);
  // Destroys the world with everything still waiting. The flags are locals declared earlier, so
  // the guards can still write to them. Only the log and the flags may be used after this.
  worldPtr.reset();
  EXPECT_TRUE(outerGone);
  EXPECT_TRUE(innerGone);
  EXPECT_TRUE(realGone);
  EXPECT_TRUE(probe.frameGone);
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
