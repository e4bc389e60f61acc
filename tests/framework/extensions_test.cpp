/*
 * Exercises the Extensions helpers inside a simulated world: timed routines, rect insets, small
 * value and list helpers, shuffling and cloning. The fixture puts one Host component into the
 * world, and the routine tests start their routines on it. The world advances 60 frames per
 * simulated second, so timing is checked as exact frame counts. The shuffle test relies on the
 * world's random source repeating its draws for the same seed.
 */
#include "framework/extensions.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/core/registry.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class Host : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<Host>& t) { t.Base<MonoBehaviour>(); }
};

class ExtensionsTest : public WorldTest {
 protected:
  static Host& MakeHost() {
    RegisterType<Host>("ExtensionsTestHost");
    return GameObject::Create("Host").AddComponent<Host>();
  }
  // Initialized after the WorldTest base, so that part of the fixture is ready before the object
  // is created. gtest builds a new fixture for each test, so hosts are not shared between tests.
  Host& host = MakeHost();
};

TEST_F(ExtensionsTest, ExecWithIntervalRunsAtOnceThenAfterEachInterval) {
  std::vector<int> frames;
  Extensions::ExecWithInterval(host, 1.0f, [&] { frames.push_back(world.Time().frameCount); });
  EXPECT_EQ(frames, std::vector<int>{0});
  world.RunFrames(125);
  // The first run happens inside the call itself, at frame 0. After that, 1.0 s is 60 frames, so
  // 125 frames leave room for runs at 60 and 120 only.
  EXPECT_EQ(frames, (std::vector<int>{0, 60, 120}));
}

TEST_F(ExtensionsTest, ExecWithIntervalStopsWithItsHandleAndAbsentActionOnlyWaits) {
  int runs = 0;
  RoutineHandle h = Extensions::ExecWithInterval(host, 0.5f, [&] { runs++; });
  world.RunFrames(31);
  StopRoutine(h);
  world.RunFrames(120);
  // One run at once and one at frame 30; without the stop, the next 120 frames would have added
  // four more.
  EXPECT_EQ(runs, 2);
  Extensions::ExecWithInterval(host, 0.5f, nullptr);
  EXPECT_NO_THROW(world.RunFrames(60));
}

TEST_F(ExtensionsTest, DelayAndNextFrame) {
  bool next = false;
  int delayedAt = -1;
  Extensions::ExecNextFrame(host, [&] { next = true; });
  Extensions::ExecWithDelay(host, 0.5f, [&] { delayedAt = world.Time().frameCount; });
  EXPECT_FALSE(next);
  world.Tick();
  EXPECT_TRUE(next);
  world.RunFrames(40);
  EXPECT_EQ(delayedAt, 30);
}

TEST_F(ExtensionsTest, InsetSettersWriteInwardDistances) {
  GameObject& parent = GameObject::Create("P", true);
  GameObject& child = GameObject::Create("C", true);
  child.GetTransform().SetParent(&parent.GetTransform());
  auto& rt = *child.GetRectTransform();
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  // The arguments are left, top, bottom, right. With the anchors stretched over the parent,
  // offsetMax is measured outward from the top right corner, so inward distances of 40 and 20 are
  // stored as -40 and -20.
  Extensions::SetOffsets(rt, 10, 20, 30, 40);
  EXPECT_TRUE(ApproximatelyEqual(rt.GetOffsetMin(), Vector2(10, 30)));
  EXPECT_TRUE(ApproximatelyEqual(rt.GetOffsetMax(), Vector2(-40, -20)));
  Extensions::SetRight(rt, 5);
  EXPECT_TRUE(ApproximatelyEqual(rt.GetOffsetMax(), Vector2(-5, -20)));
  Extensions::SetTop(rt, 1);
  Extensions::SetLeft(rt, 2);
  Extensions::SetBottom(rt, 3);
  EXPECT_TRUE(ApproximatelyEqual(rt.GetOffsetMin(), Vector2(2, 3)));
  EXPECT_TRUE(ApproximatelyEqual(rt.GetOffsetMax(), Vector2(-5, -1)));
}

TEST_F(ExtensionsTest, ValueHelpers) {
  // The bit index wraps at 32, so 33 selects 33 - 32 = 1.
  EXPECT_TRUE(Extensions::Contains(0b10, 33));  // bit 1
  EXPECT_FALSE(Extensions::Contains(0b01, 33));
  EXPECT_TRUE(Extensions::Contains(INT32_MIN, 31));  // the sign bit
  EXPECT_EQ(Extensions::GetTopDownVector({1, 2, 3}), Vector2(1, 3));
  int v = 7;
  EXPECT_EQ(Extensions::ToZero(v), 0);
  EXPECT_EQ(v, 0);
}

TEST_F(ExtensionsTest, ListHelpers) {
  std::vector<int> empty;
  EXPECT_TRUE(Extensions::IsEmpty(empty));
  EXPECT_THROW(Extensions::GetFirst(empty), IndexOutOfRangeException);
  EXPECT_THROW(Extensions::GetLast(empty), IndexOutOfRangeException);
  EXPECT_THROW(Extensions::GetRandomOne(empty), IndexOutOfRangeException);
  std::vector<int> one{5};
  EXPECT_EQ(Extensions::GetLast(one), 5);
  std::vector<int> three{1, 2, 3};
  EXPECT_EQ(Extensions::GetFirst(three), 1);
  EXPECT_EQ(Extensions::GetLast(three), 3);
}

TEST_F(ExtensionsTest, ShuffleDrawsLargestRangeFirstAndSkipsShortLists) {
  // The same seed replayed by hand gives the draws the shuffle must make.
  for (unsigned seed : {1u, 2u, 3u, 4u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    world.SeedRandom(seed);
    std::vector<int> list{0, 1, 2, 3, 4};
    Extensions::Shuffle(list);
    const int after = world.RandomRange(0, 1000);

    world.SeedRandom(seed);
    std::vector<int> expected{0, 1, 2, 3, 4};
    // Goes from the last slot down to slot 1 and swaps with a slot in 0..i; the upper bound of
    // RandomRange is exclusive, hence i + 1. Five elements take four draws, over ranges of 5, 4, 3
    // and 2 values.
    for (int i = 4; i >= 1; --i) std::swap(expected[i], expected[world.RandomRange(0, i + 1)]);
    EXPECT_EQ(list, expected);
    EXPECT_EQ(world.RandomRange(0, 1000), after);  // exactly n - 1 draws
  }
  std::vector<bool> flags{true, false, false, false};
  Extensions::Shuffle(flags);
  EXPECT_EQ(std::count(flags.begin(), flags.end(), true), 1);  // a proxy-reference list too
  world.SeedRandom(9);
  std::vector<int> single{1};
  Extensions::Shuffle(single);
  const int next = world.RandomRange(0, 1000);
  world.SeedRandom(9);
  EXPECT_EQ(world.RandomRange(0, 1000), next);  // no draw for one element
}

TEST_F(ExtensionsTest, CloneIsASiblingWithTheSameLocalPlacement) {
  GameObject& parent = GameObject::Create("P");
  parent.GetTransform().SetPosition({10, 0, 0});
  parent.GetTransform().SetLocalScale({2, 2, 2});
  GameObject& obj = GameObject::Create("O");
  obj.GetTransform().SetParent(&parent.GetTransform(), false);
  obj.GetTransform().SetLocalPosition({1, 2, 3});
  obj.GetTransform().SetLocalScale({0.5f, 1, 1});
  GameObject& copy = Extensions::Clone(obj);
  EXPECT_EQ(copy.GetTransform().GetParent(), &parent.GetTransform());
  EXPECT_TRUE(ApproximatelyEqual(copy.GetTransform().GetLocalPosition(), Vector3(1, 2, 3)));
  EXPECT_TRUE(ApproximatelyEqual(copy.GetTransform().GetLocalScale(), Vector3(0.5f, 1, 1)));
  EXPECT_EQ(&Extensions::GetChild(parent, 1), &copy);
  Extensions::SetX(copy.GetTransform(), 4);
  // SetX works in world space: with the parent at x = 10 and scale 2, a local x of 4 would read
  // back as 18.
  EXPECT_FLOAT_EQ(copy.GetTransform().GetPosition().x, 4);
}

}  // namespace
