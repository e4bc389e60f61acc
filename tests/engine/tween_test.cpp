/*
 * Checks easing curves, tweens, delayed calls and sequences by running a small world frame by
 * frame and comparing the transforms with values worked out by hand. A test makes an object,
 * starts tweens on it, runs some frames and reads the transform or the tween's handle. The numbers
 * rest on a default frame of 1/60 s, so 0.1 s is 6 frames, and on the order within a frame:
 * Update, the tween update, LateUpdate. A tween reads its start value only once its delay has
 * passed, so a test can still move the target before that.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/statics.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Allows for float rounding in values read partway through a tween; many end values are compared
// with EXPECT_EQ instead.
constexpr float kTol = 1e-4f;

// Compares each axis on its own with an absolute tolerance. The checks are non-fatal, so one call
// can report up to three failures and the test goes on. Failures point into this helper, so a
// caller in a loop needs SCOPED_TRACE to tell its cases apart.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tol = kTol) {
  EXPECT_NEAR(actual.x, expected.x, tol);
  EXPECT_NEAR(actual.y, expected.y, tol);
  EXPECT_NEAR(actual.z, expected.z, tol);
}

class TweenTest : public WorldTest {
 protected:
  // Creates a new object on every call, even for a name already used, so the cases of a loop never
  // share a transform. The position is local; without a parent it is the world position too.
  Transform& Make(const std::string& name, const Vector3& position = vec3::zero) {
    Transform& t = GameObject::Create(name).GetTransform();
    t.SetLocalPosition(position);
    return t;
  }
};

// ------------------------------------------------------------------ easing

TEST(Easing, EveryCurveStartsAtZeroAndEndsAtOne) {
  // Walks the enum by number, which relies on the curves having consecutive values from Linear to
  // InOutBounce. A curve added after InOutBounce is not covered until the upper bound moves.
  for (int i = static_cast<int>(Ease::Linear); i <= static_cast<int>(Ease::InOutBounce); ++i) {
    const Ease ease = static_cast<Ease>(i);
    EXPECT_NEAR(EaseValue(ease, 0), 0, 1e-6) << "ease " << i;
    EXPECT_NEAR(EaseValue(ease, 1), 1, 1e-6) << "ease " << i;
  }
}

// One sample inside the range pins down a curve that the end points alone can't tell from another.
// OutQuad at 0.5 is 1 - 0.5 * 0.5 = 0.75; InOutQuint at 0.25 is 16 * 0.25^5 = 0.015625, and at
// 0.75 it mirrors that as 1 - 0.015625. OutBack is above 1 at its midpoint because it overshoots
// before it settles.
TEST(Easing, CurvesHaveTheirStandardShapes) {
  struct Case {
    Ease ease;
    float t, expected;
  } cases[] = {
      {Ease::Linear, 0.3f, 0.3f},         {Ease::OutQuad, 0.5f, 0.75f},         {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::OutSine, 0.5f, 0.70710678f}, {Ease::InOutQuint, 0.25f, 0.015625f}, {Ease::InOutQuint, 0.75f, 0.984375f},
      {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InExpo, 0.5f, 0.03125f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

// ------------------------------------------------------------------ timing

// Runs after the tween update of each frame, so it sees the values of the
// frame's tweens; a snapshot taken in Update sees the frame before.
class TweenOrderProbe : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<TweenOrderProbe>& t) { t.Base<MonoBehaviour>(); }
  std::vector<float> inUpdate, inLateUpdate;
  void Update() override { inUpdate.push_back(GetTransform().GetLocalPosition().x); }
  void LateUpdate() override { inLateUpdate.push_back(GetTransform().GetLocalPosition().x); }
};

// The delay of 0.05 s takes frames 1 to 3 and the move frames 4 to 9. The target is shifted from 0
// to 4 after frame 2, so a start value read at creation would give a path from 0 instead of from
// 4.
TEST_F(TweenTest, AdvancesAfterUpdateAndReadsItsStartWhenItStarts) {
  RegisterType<TweenOrderProbe>("TweenOrderProbe");
  Transform& t = Make("A");
  auto& probe = t.GetGameObject().AddComponent<TweenOrderProbe>();
  DoLocalMove(t, {2, 0, 0}, 0.1f).SetDelay(0.05f);  // default ease
  world.RunFrames(2);                               // the delay passes in frame 3
  t.SetLocalPosition({4, 0, 0});                    // before the tween has read a start value
  world.RunFrames(4);
  // Half of 0.1 s with OutQuad: three quarters of the way from 4 to 2.
  EXPECT_NEAR(t.GetLocalPosition().x, 2.5f, kTol);
  // Index 5 is frame 6. Its Update runs before that frame's tween update and so still sees frame
  // 5, two of six steps into the move: OutQuad(1/3) is 5/9, which gives about 2.89.
  EXPECT_NEAR(probe.inUpdate[5], 4 + (2 - 4) * EaseValue(Ease::OutQuad, 2.0f / 6), kTol);
  EXPECT_NEAR(probe.inLateUpdate[5], 2.5f, kTol);
  // Frames 7 to 9 finish the move, and the end value must be hit exactly, with no rounding left
  // over.
  world.RunFrames(3);
  EXPECT_EQ(t.GetLocalPosition(), Vector3(2, 0, 0));
}

// A loop is 6 frames, so frame 8 is 2 frames into the second loop: Restart is at 2/6 going forward
// again, Yoyo at 1 - 2/6 on its way back. After an even number of Yoyo loops the object rests at
// its start, 0, not at the target.
TEST_F(TweenTest, LoopsRestartOrSwingBack) {
  struct Case {
    LoopType type;
    // A count of -1 loops without end, so those tweens are still active at any frame: Yoyo at
    // frame 20 is 2 frames into its fourth loop, which runs backwards, hence 2/3.
    int loops;
    int frames;  // 6 frames per loop
    float x;
    bool active;
  } cases[] = {
      {LoopType::Restart, 2, 3, 0.5f, true},       {LoopType::Restart, 2, 8, 1 / 3.0f, true},
      {LoopType::Restart, 2, 12, 1, false},        {LoopType::Yoyo, 2, 3, 0.5f, true},
      {LoopType::Yoyo, 2, 8, 2 / 3.0f, true},      {LoopType::Yoyo, 2, 12, 0, false},
      {LoopType::Yoyo, -1, 15, 0.5f, true},        {LoopType::Yoyo, -1, 20, 2 / 3.0f, true},
      {LoopType::Restart, -1, 62, 1 / 3.0f, true},
  };
  for (const Case& c : cases) {
    Transform& t = Make("A");
    Tween tween = DoLocalMove(t, {1, 0, 0}, 0.1f).SetEase(Ease::Linear).SetLoops(c.loops, c.type);
    world.RunFrames(c.frames);
    SCOPED_TRACE(::testing::Message() << (c.type == LoopType::Yoyo ? "yoyo " : "restart ") << c.loops << " after "
                                      << c.frames << " frames");
    EXPECT_NEAR(t.GetLocalPosition().x, c.x, kTol);
    EXPECT_EQ(tween.IsActive(), c.active);
    // The endless and unfinished tweens would otherwise go on running in the shared world through
    // the later cases. For the finite ones that have ended, this is a kill on an inactive handle.
    tween.Kill();
  }
}

// Both waits last 0.1 s, measured in scaled or unscaled time. At scale 2 a frame adds 2/60 s of
// scaled time, so the end comes in frame 3, while unscaled time still needs 6 frames. At scale 0
// scaled time stands still and nothing is due.
TEST_F(TweenTest, DelayedCallsAndUnscaledTweensRunAtTimeScaleZero) {
  struct Case {
    bool ignoreTimeScale;
    float timeScale;
    int frame;  // of the call and of the tween's end; 0: not within 60 frames
  } cases[] = {{true, 0, 6}, {false, 0, 0}, {false, 1, 6}, {false, 2, 3}, {true, 2, 6}};
  for (const Case& c : cases) {
    world.Time().timeScale = c.timeScale;
    // The frame counter runs on from case to case, so results are noted relative to this point;
    // the first frame run below counts as 1.
    const int start = world.Time().frameCount;
    int called = 0, ended = 0;
    Tweens::DelayedCall(
        0.1f, [&] { called = world.Time().frameCount - start; }, c.ignoreTimeScale);
    DoScale(Make("A"), {2, 2, 2}, 0.1f).SetUpdate(c.ignoreTimeScale).OnComplete([&] {
      ended = world.Time().frameCount - start;
    });
    world.RunFrames(60);
    EXPECT_EQ(called, c.frame) << "ignore " << c.ignoreTimeScale << " scale " << c.timeScale;
    EXPECT_EQ(ended, c.frame) << "ignore " << c.ignoreTimeScale << " scale " << c.timeScale;
  }
}

// The call is queued before the frame, so that frame's Update still sees 0 and its LateUpdate
// already sees 1. This places the call between the two.
TEST_F(TweenTest, DelayedCallOfZeroRunsInTheNextTweenUpdate) {
  RegisterType<TweenOrderProbe>("TweenOrderProbe");
  Transform& t = Make("A");
  auto& probe = t.GetGameObject().AddComponent<TweenOrderProbe>();
  Tweens::DelayedCall(0, [&] { t.SetLocalPosition({1, 0, 0}); });
  world.Tick();
  EXPECT_EQ(probe.inUpdate, std::vector<float>{0});
  EXPECT_EQ(probe.inLateUpdate, std::vector<float>{1});
}

// Makes a delayed call from its frame update or its late update in a chosen
// frame, and notes the frame in which the call runs.
class DelayedCaller : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<DelayedCaller>& t) { t.Base<MonoBehaviour>(); }
  float seconds = 0;
  bool late = false;
  int callFrame = 1;
  int ranAt = -1;
  void Update() override {
    if (!late) Call();
  }
  void LateUpdate() override {
    if (late) Call();
  }

 private:
  void Call() {
    // Compares for equality, so exactly one call is made per run even though the update methods
    // run every frame. The frame number is read inside the callback, when it runs, not when it is
    // queued.
    if (Time::FrameCount() == callFrame) Tweens::DelayedCall(seconds, [this] { ranAt = Time::FrameCount(); });
  }
};

// Waiting time starts with the frame after the calling one, whatever that frame's length. 0.12 s
// is 7.2 frames, and a call can only run in a whole frame, so it takes 8 frames after frame 1 and
// runs in frame 9. A call of 0 s runs in the next tween update: the same frame's when made from
// Update, but frame 2's when made from LateUpdate, which comes after it.
TEST_F(TweenTest, DelayedCallsCountFromTheFrameAfterTheCall) {
  RegisterType<DelayedCaller>("DelayedCaller");
  struct Case {
    const char* name;
    float seconds;
    bool late;
    float firstFrame;  // the length of the calling frame, in seconds
    int frame;         // in which the call runs
  } cases[] = {
      {"0 s from an update: the same frame's tween update", 0, false, 1 / 60.0f, 1},
      {"0.12 s: 7.2 frames after the calling one", 0.12f, false, 1 / 60.0f, 9},
      {"2 s: 120 frames after the calling one", 2, false, 1 / 60.0f, 121},
      {"a long calling frame shortens nothing", 0.12f, false, 0.1f, 9},
      {"0 s from a late update: the next frame", 0, true, 1 / 60.0f, 2},
      {"0.12 s from a late update", 0.12f, true, 1 / 60.0f, 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new world per case starts its frame count again, which the caller needs because it acts in
    // frame 1 only.
    World fresh;
    auto& caller = GameObject::Create("Caller").AddComponent<DelayedCaller>();
    caller.seconds = c.seconds;
    caller.late = c.late;
    fresh.Tick(c.firstFrame);
    // The longest case ends in frame 121; the limit of 200 keeps a call that never runs from
    // hanging the test, and ranAt then stays -1 and fails the check.
    for (int i = 0; i < 200 && caller.ranAt < 0; ++i) fresh.Tick();
    EXPECT_EQ(caller.ranAt, c.frame);
  }
}

// ----------------------------------------------------------- rewind / kill

TEST_F(TweenTest, RewindRestoresTheStartAndPauses) {
  Transform& t = Make("A");
  Tween tween = DoScale(t, {2, 2, 2}, 0.1f).SetDelay(0.1f).SetEase(Ease::Linear);
  world.RunFrames(3);  // inside the delay
  // Nothing has moved yet at this point, so this checks that the time already spent in the delay
  // is forgotten too: after Play it takes 6 frames of delay plus 3 of tween to reach half way,
  // 1.5.
  tween.Rewind();
  EXPECT_EQ(t.GetLocalScale(), vec3::one);
  EXPECT_FALSE(tween.IsPlaying());
  tween.Play();
  world.RunFrames(9);  // the whole delay again, then half the tween
  ExpectNear(t.GetLocalScale(), {1.5f, 1.5f, 1.5f});
  tween.Rewind();
  EXPECT_EQ(t.GetLocalScale(), vec3::one);
  // Ten frames would be enough to leave the delay if the tween were still running; an unchanged
  // scale shows that Rewind paused it, while the handle stays active.
  world.RunFrames(10);
  EXPECT_EQ(t.GetLocalScale(), vec3::one);
  EXPECT_TRUE(tween.IsActive());
}

// The first tween has no duration and jumps from 2 to 1.8, so the loop itself never passes through
// 2 again. Rewind must therefore remember the value from before the very first tween, even after
// several loops, and not the start of the current one.
TEST_F(TweenTest, RewindingASequenceRestoresTheValueFromBeforeItsFirstTween) {
  Transform& t = Make("A");
  t.SetLocalScale({2, 2, 2});
  engine::Sequence pulse = Tweens::Sequence()
                               .Append(DoScale(t, {1.8f, 1.8f, 1.8f}, 0))
                               .Append(DoScale(t, {2.1f, 2.1f, 2.1f}, 0.3f).SetEase(Ease::InOutQuad))
                               .Append(DoScale(t, {1.8f, 1.8f, 1.8f}, 0.4f).SetEase(Ease::InOutQuad))
                               .SetLoops(-1);
  world.Tick();
  // One frame in, the growing tween is at 1/18 of its time: 1.8 + 0.3 * 2 * (1/18)^2 is about
  // 1.802, just above the jump.
  EXPECT_GT(t.GetLocalScale().x, 1.8f);  // jumped, then grows from the jump
  EXPECT_LT(t.GetLocalScale().x, 1.81f);
  world.RunFrames(17);  // 0.3 s: the peak
  ExpectNear(t.GetLocalScale(), {2.1f, 2.1f, 2.1f});
  // 24 frames lead down to 1.8 and complete the first loop, 42 make up the second, and 10 more
  // stop on the way up in the third.
  world.RunFrames(24 + 42 + 10);  // the trough, then a whole loop and a bit
  EXPECT_LT(t.GetLocalScale().x, 2.1f);
  pulse.Rewind();
  EXPECT_EQ(t.GetLocalScale(), Vector3(2, 2, 2));
  world.RunFrames(5);
  EXPECT_EQ(t.GetLocalScale(), Vector3(2, 2, 2));
}

// Kill by target looks at the target a tween or sequence was given itself. The sequence made
// without one survives although the tween inside it moves the same transform, and it still reaches
// x = 1 after its 6 frames. Being paused protects nothing.
TEST_F(TweenTest, KillByTargetSparesTweensInsideTargetlessSequences) {
  Transform& t = Make("A");
  Tween own = DoScale(t, {2, 2, 2}, 1);
  Tween paused = DoLocalRotate(t, {0, 0, 90}, 1);
  paused.Pause();
  engine::Sequence targeted = Tweens::Sequence(&t).AppendInterval(1);
  engine::Sequence free = Tweens::Sequence().Append(DoLocalMove(t, {1, 0, 0}, 0.1f).SetEase(Ease::Linear));
  Tween other = DoScale(Make("B"), {2, 2, 2}, 1);
  world.RunFrames(3);
  Tweens::Kill(&t);
  EXPECT_FALSE(own.IsActive());
  EXPECT_FALSE(paused.IsActive());
  EXPECT_FALSE(targeted.IsActive());
  EXPECT_TRUE(free.IsActive());
  EXPECT_TRUE(other.IsActive());
  // Taken after the kill, partway to 2: killing leaves the scale where it was, neither reset nor
  // completed.
  const Vector3 scale = t.GetLocalScale();
  world.RunFrames(3);
  EXPECT_EQ(t.GetLocalScale(), scale);
  EXPECT_NEAR(t.GetLocalPosition().x, 1, kTol);
}

TEST_F(TweenTest, KillCompletesOnlyWhenAsked) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete ? "killed completing" : "killed");
    Transform& t = Make("A");
    int completed = 0;
    // An endless yoyo has no last loop to end on, so completing it must settle on the target value
    // 3 and report completion once.
    Tween tween = DoScale(t, {3, 3, 3}, 1).SetLoops(-1, LoopType::Yoyo).OnComplete([&] { completed++; });
    world.RunFrames(3);
    const Vector3 before = t.GetLocalScale();
    tween.Kill(complete);
    world.RunFrames(3);
    EXPECT_EQ(t.GetLocalScale(), complete ? Vector3(3, 3, 3) : before);
    EXPECT_EQ(completed, complete ? 1 : 0);
  }
}

// Covers a tween on its own and one inside a sequence. The sequence has nothing left to play once
// its only target is gone, so it ends as well, and neither case may log an error.
TEST_F(TweenTest, TweensOfADestroyedTargetStopQuietly) {
  Transform& a = Make("A");
  Transform& b = Make("B");
  Tween alone = DoLocalMove(a, {1, 0, 0}, 1);
  engine::Sequence seq = Tweens::Sequence().Append(DoLocalMove(b, {1, 0, 0}, 1));
  world.RunFrames(2);
  world.Destroy(&a.GetGameObject());
  world.Destroy(&b.GetGameObject());
  world.RunFrames(2);
  EXPECT_FALSE(alone.IsActive());
  EXPECT_FALSE(seq.IsActive());
  EXPECT_TRUE(log.Errors().empty());
}

// -------------------------------------------------------------- sequences

// A sequence handle can only come from Tweens::Sequence, so its core is
// always a sequence's.
static_assert(!std::is_constructible_v<engine::Sequence, std::shared_ptr<detail::TweenCore>>);
// The trait is also false for a constructor that exists but isn't public, so this holds even if
// the class keeps one for its own use.
static_assert(!std::is_constructible_v<engine::Sequence, std::shared_ptr<detail::SequenceCore>>);

TEST_F(TweenTest, ASequenceHandleOverwrittenWithAPlainTweenRefusesSequenceCalls) {
  Transform& t = Make("A");
  engine::Sequence seq = Tweens::Sequence();
  // Assigning through the base reference replaces what the handle refers to while its static type
  // stays Sequence. The compiler can't catch that, so Append and AppendInterval must check at run
  // time.
  static_cast<Tween&>(seq) = DoScale(t, {2, 2, 2}, 0.1f);
  EXPECT_THROW(seq.Append(DoLocalMove(t, {1, 0, 0}, 0.1f)), InvalidOperationException);
  EXPECT_THROW(seq.AppendInterval(1), InvalidOperationException);
  EXPECT_TRUE(seq.IsActive());  // still the scale tween, unharmed
  world.RunFrames(6);
  EXPECT_EQ(t.GetLocalScale(), Vector3(2, 2, 2));
  // An empty handle is a different case from a wrong one: Append on it does nothing that throws.
  engine::Sequence empty;
  EXPECT_NO_THROW(empty.Append(DoLocalMove(t, {1, 0, 0}, 0.1f)));
}

// Counted from the end of the 6-frame delay, the first move takes frames 0 to 6, the joined scale
// 0 to 12, the interval 12 to 18 and the second move 18 to 24. What is appended after a join waits
// for the longer of the joined tweens. The delay is paid once, not per loop, so the whole run is 6
// + 24 + 24 = 54 frames.
TEST_F(TweenTest, SequencePlaysItsDelayTweensAndIntervalsInOrder) {
  Transform& t = Make("A");
  int completed = 0;
  engine::Sequence seq = Tweens::Sequence()
                             .SetDelay(0.1f)
                             .Append(DoLocalMove(t, {1, 0, 0}, 0.1f).SetEase(Ease::Linear))
                             .Join(DoScale(t, {3, 3, 3}, 0.2f).SetEase(Ease::Linear))
                             .AppendInterval(0.1f)
                             .Append(DoLocalMove(t, {2, 0, 0}, 0.1f).SetEase(Ease::Linear))
                             .SetLoops(2, LoopType::Yoyo)
                             .OnComplete([&] { completed++; });
  struct Step {
    int frames;  // since the previous step
    float x, scale;
  } steps[] = {
      {6, 0, 1},                                    // the delay
      {3, 0.5f, 1.5f},                              // the move and the joined scale
      {6, 1, 2.5f},                                 // the scale goes on; the interval has begun
      {6, 1, 3},                                    // the interval
      {6, 1.5f, 3},                                 // the second move
      {3, 2, 3},                                    // the end of the first loop
      {3, 1.5f, 3},                                 // the way back
      {12, 1, 2.5f},   {6, 0.5f, 1.5f}, {3, 0, 1},  // back at the start: complete
  };
  int frame = 0;
  for (const Step& s : steps) {
    world.RunFrames(s.frames);
    frame += s.frames;
    EXPECT_NEAR(t.GetLocalPosition().x, s.x, kTol) << "frame " << frame;
    EXPECT_NEAR(t.GetLocalScale().x, s.scale, kTol) << "frame " << frame;
  }
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(seq.IsActive());
}

// ----------------------------------------------------------------- values

TEST_F(TweenTest, RotationModesFastTakesTheShortWayBeyond360TheWholeAngle) {
  struct Case {
    bool world;
    RotateMode mode;
    float to, half, end;  // Euler z, degrees
  } cases[] = {
      {false, RotateMode::Fast, 370, 5, 10},
      {false, RotateMode::FastBeyond360, 370, 185, 10},
      {true, RotateMode::Fast, 330, 30, 330},            // from 90: 120 degrees back
      {true, RotateMode::FastBeyond360, 330, 210, 330},  // from 90: 240 degrees on
  };
  for (const Case& c : cases) {
    Transform& parent = Make("P");
    parent.SetLocalEulerAngles({0, 0, 90});
    Transform& t = Make("A");
    // Passing false keeps the local rotation, so the child starts at local z 0 but world z 90; the
    // world cases start from that 90.
    t.SetParent(&parent, false);
    // Reads the angle in the space the tween works in, as Euler degrees from 0 to 360, which is
    // why a turn to 370 ends at 10.
    auto z = [&] { return c.world ? t.GetEulerAngles().z : t.GetLocalEulerAngles().z; };
    Tween tween = (c.world ? DoRotate(t, {0, 0, c.to}, 0.1f, c.mode) : DoLocalRotate(t, {0, 0, c.to}, 0.1f, c.mode))
                      .SetEase(Ease::Linear);
    SCOPED_TRACE(::testing::Message() << "to " << c.to << (c.world ? " world" : " local")
                                      << (c.mode == RotateMode::Fast ? " fast" : " beyond 360"));
    world.RunFrames(3);
    EXPECT_NEAR(z(), c.half, 1e-2);
    world.RunFrames(3);
    EXPECT_NEAR(z(), c.end, 1e-2);
  }
}

// Each value is changed after 2 of the 3 delay frames, so the sum shows which base was used: the
// move gives 2 + 1 = 3, where a base read at creation would give 1.
TEST_F(TweenTest, RelativeTweensAddToTheValueAtTheirStart) {
  struct Case {
    const char* name;
    std::function<Tween(Transform&)> make;
    std::function<void(Transform&)> setDuringDelay;
    std::function<Vector3(Transform&)> read;
    Vector3 end;
  } cases[] = {
      {"move",
       [](Transform& t) {
         return DoLocalMove(t, {1, 0, 0}, 0.1f);
       },
       [](Transform& t) {
         t.SetLocalPosition({2, 1, 0});
       },
       [](Transform& t) { return t.GetLocalPosition(); },
       {3, 1, 0}},
      {"scale",
       [](Transform& t) {
         return DoScale(t, {0.5f, 0.5f, 0.5f}, 0.1f);
       },
       [](Transform& t) {
         t.SetLocalScale({2, 2, 2});
       },
       [](Transform& t) { return t.GetLocalScale(); },
       {2.5f, 2.5f, 2.5f}},
      {"turn",
       [](Transform& t) {
         return DoRotate(t, {0, 0, 180}, 0.1f);
       },
       [](Transform& t) {
         t.SetEulerAngles({0, 0, 90});
       },
       [](Transform& t) { return t.GetEulerAngles(); },
       {0, 0, 270}},
  };
  for (const Case& c : cases) {
    Transform& t = Make("A");
    c.make(t).SetRelative().SetDelay(0.05f);
    world.RunFrames(2);
    c.setDuringDelay(t);
    world.RunFrames(10);
    SCOPED_TRACE(c.name);
    ExpectNear(c.read(t), c.end, 1e-3f);
  }
}

TEST_F(TweenTest, PunchSwingsAndReturnsExactlyToItsStart) {
  struct Case {
    int vibrato;
    float elasticity;
    Ease ease;
    float lowest;  // of the offset along the punch
  } cases[] = {
      {1, 1, Ease::Linear, -0.5f},  // forward, half as far back, home
      {3, 0, Ease::Linear, 0},      // never behind the start
      {1, 1, Ease::InOutQuint, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "vibrato " << c.vibrato << " elasticity " << c.elasticity << " ease "
                                      << static_cast<int>(c.ease));
    // A start away from the origin shows that the punch is an offset. These values are exact in a
    // float, so the final comparison needs no tolerance.
    const Vector3 start{1.25f, 2.5f, -3};
    Transform& t = Make("A", start);
    DoPunchPosition(t, {0, 1, 0}, 0.3f, c.vibrato, c.elasticity, false).SetRelative().SetEase(c.ease);
    float highest = 0, lowest = 0;
    // The punch lasts 18 frames. The first 17 are sampled for their extremes, and the last one,
    // after the loop, has to land on the start.
    for (int i = 0; i < 17; ++i) {
      world.Tick();
      const Vector3 p = t.GetLocalPosition();
      EXPECT_EQ(p.x, start.x);
      highest = std::max(highest, p.y - start.y);
      lowest = std::min(lowest, p.y - start.y);
    }
    world.Tick();
    EXPECT_GT(highest, 0.9f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_NEAR(lowest, c.lowest, 0.05f);
    EXPECT_EQ(t.GetLocalPosition(), start);
  }
}

}  // namespace
