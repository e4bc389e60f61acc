/*
 * Steps Timer objects by hand and checks when they end, fire and loop. A test writes deltaTime
 * into the world's clock and calls Update itself, so the totals follow directly from the chosen
 * steps. The rule behind the cases is that the action fires only in the Update that carries the
 * total from not past the limit to past it.
 */
#include "framework/timer.h"

#include <gtest/gtest.h>

#include "support/fixture.h"

using testing_support::WorldTest;

namespace {

class TimerTest : public WorldTest {
 protected:
  // Advances the timer by one frame of `dt` seconds of scaled time.
  void Step(Timer& t, float dt) {
    world.Time().deltaTime = dt;
    t.Update();
  }
};

TEST_F(TimerTest, EndsOnlyWhenTotalPassesTheLimitAndFiresOnce) {
  int fired = 0;
  Timer t(1.0f, false, [&] { fired++; });
  Step(t, 0.5f);
  Step(t, 0.5f);
  EXPECT_FALSE(t.IsEnd());  // 1.0 is not past 1.0
  Step(t, 0.5f);
  EXPECT_TRUE(t.IsEnd());
  Step(t, 0.5f);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, LoopKeepsOvershootAndActionSeesEndedTimer) {
  std::vector<float> seen;
  Timer* self = nullptr;
  Timer t(1.0f, true, [&] {
    EXPECT_TRUE(self->IsEnd());
    EXPECT_GT(self->GetProgress(), 1.0f);
    seen.push_back(self->TotalTime());
  });
  self = &t;
  std::vector<float> totals;
  for (int i = 0; i < 5; ++i) {
    Step(t, 0.75f);
    totals.push_back(t.TotalTime());
  }
  EXPECT_EQ(seen, (std::vector<float>{1.5f, 1.25f, 1.75f}));
  // 0.75 is followed by 1.5, which fires and drops to 0.5; 1.25 drops to 0.25; 1.0 is not past the
  // limit; 1.75 drops to 0.75. The action sees the total before the subtraction. Multiples of 0.25
  // are exact in float, so plain equality works.
  EXPECT_EQ(totals, (std::vector<float>{0.75f, 0.5f, 0.25f, 1.0f, 0.75f}));
}

TEST_F(TimerTest, TimersWithoutAnActionLoopOrStopAsTold) {
  Timer loop(1.0f, true), once(1.0f, false);
  std::vector<float> loopTotals, onceTotals;
  for (int i = 0; i < 5; ++i) {
    Step(loop, 0.75f);
    Step(once, 0.75f);
    loopTotals.push_back(loop.TotalTime());
    onceTotals.push_back(once.TotalTime());
  }
  EXPECT_EQ(loopTotals, (std::vector<float>{0.75f, 0.5f, 0.25f, 1.0f, 0.75f}));
  EXPECT_EQ(onceTotals, (std::vector<float>{0.75f, 1.5f, 2.25f, 3.0f, 3.75f}));
  EXPECT_TRUE(once.IsEnd());
}

TEST_F(TimerTest, LoopOvershootBeyondTwiceTheLimitStaysEndedForGood) {
  int fired = 0;
  Timer t(1.0f, true, [&] { fired++; });
  t.SetTime(0.9f);
  Step(t, 1.2f);
  EXPECT_EQ(fired, 1);
  // 0.9 + 1.2 = 2.1 loses the limit once and stays at 1.1, still past it, so later steps never
  // cross the limit and neither fire nor subtract.
  EXPECT_NEAR(t.TotalTime(), 1.1f, 1e-6);
  for (int i = 0; i < 3; ++i) Step(t, 0.5f);
  EXPECT_EQ(fired, 1);
  EXPECT_NEAR(t.TotalTime(), 2.6f, 1e-5);
}

TEST_F(TimerTest, SettersNeverFireAndJumpsPastTheLimitAreNotReported) {
  int fired = 0;
  Timer t(1.0f, false, [&] { fired++; });
  t.ResetTimer(2.0f);
  EXPECT_EQ(t.LimitTime(), 2.0f);
  EXPECT_EQ(t.TotalTime(), 0.0f);
  t.SetTime(3.0f);
  EXPECT_FLOAT_EQ(t.GetProgress(), 1.5f);
  t.ResetTimer(1.0f);
  t.AddTime(5.0f);
  Step(t, 0.1f);
  Step(t, 0.1f);
  EXPECT_EQ(fired, 0);
  // Falling back below the limit re-arms it.
  t.RemoveTime(4.25f);
  // 5.2 - 4.25 leaves 0.95, and this step crosses the limit at 1.05.
  Step(t, 0.1f);
  EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, ZeroTimeScaleChangesNothingAndNegativeLimitNeverFires) {
  int fired = 0;
  Timer t(-1.0f, false, [&] { fired++; });
  // A total of 0 is already past -1, so no Update can cross the limit.
  EXPECT_TRUE(t.IsEnd());
  Step(t, 0.5f);
  EXPECT_EQ(fired, 0);
  Timer z(0.5f, false, [&] { fired++; });
  Step(z, 0.0f);
  EXPECT_EQ(z.TotalTime(), 0.0f);
  EXPECT_THROW(Timer(1.0f, false, nullptr), engine::ArgumentNullException);
}

}  // namespace
