/*
 * Exercises the reactive types from the bottom up: subjects that pass values to subscribers,
 * properties that notify when their value changes, and a pool that reuses instances. The subject
 * and plain property tests need no world. The ones with components, references or pooled objects
 * run on the WorldTest fixture, because they load scenes, create objects or advance frames. Most
 * tests record what subscribers heard in a vector or counter and compare the complete record, so a
 * missing, doubled or misplaced call shows up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "engine/core/statics.h"
#include "engine/reactive/object_pool.h"
#include "engine/reactive/reactive_property.h"
#include "engine/reactive/subject.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

TEST(Subject, SubscribersRunInOrderAndChangesDuringOnNextTakeEffectSafely) {
  Subject<int> s;
  std::vector<std::string> calls;
  // Declared ahead of the subscribers because the callback of "b" captures both by reference and
  // disposes of them while a value is being delivered.
  Subscription selfDisposing, later;
  // The returned subscriptions of "a" and "added" are dropped: they stay.
  s.Subscribe([&](int v) {
    calls.push_back("a" + std::to_string(v));
    // Adds a subscriber only on the value 1. It must miss the 1 already under way and join from 2
    // on, at the end of the order.
    if (v == 1) s.Subscribe([&](int w) { calls.push_back("added" + std::to_string(w)); });
  });
  selfDisposing = s.Subscribe([&](int v) {
    calls.push_back("b" + std::to_string(v));
    selfDisposing.Dispose();
    // "c" sits after "b" in the list and has not been called yet for this value, so disposing of
    // it here must already keep "c1" from happening.
    later.Dispose();
  });
  later = s.Subscribe([&](int v) { calls.push_back("c" + std::to_string(v)); });
  s.Subscribe([&](int v) { calls.push_back("d" + std::to_string(v)); });
  s.OnNext(1);
  s.OnNext(2);
  // For 1, "a" runs, "b" removes itself and "c", and "d" still runs. For 2, only "a", "d" and the
  // newcomer are left.
  EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "d1", "a2", "d2", "added2"}));
}

TEST(Subject, ScopedSubscriptionLeavesWhenItGoes) {
  int heard = 0;
  Subscription outlived;
  {
    Subject<Unit> s;
    {
      // Unlike a plain Subscription, whose loss leaves the subscriber in place, this one
      // unsubscribes at the closing brace, so the next OnNext is not counted.
      ScopedSubscription scoped = s.Subscribe([&] { ++heard; });
      s.OnNext();
    }
    s.OnNext();
    EXPECT_FALSE(s.HasObservers());
    // Held outside the block on purpose, so that the handle is still around after its subject has
    // been destroyed.
    outlived = s.Subscribe([&] { ++heard; });
  }
  outlived.Dispose();  // the subject is gone: nothing to leave
  EXPECT_EQ(heard, 1);
}

TEST(ReactiveProperty, NotifiesOnChangeOnly) {
  ReactiveProperty<int> p(0);
  std::vector<int> withCurrent, skipCurrent;
  p.Subscribe([&](int v) { withCurrent.push_back(v); });
  p.SubscribeSkipCurrent([&](int v) { skipCurrent.push_back(v); });
  // Equal to the starting value, so neither subscriber is called; the 0 in withCurrent comes from
  // subscribing.
  p = 0;
  p = 3;
  p.SetValue(3);
  p = 4;
  EXPECT_EQ(withCurrent, (std::vector<int>{0, 3, 4}));
  EXPECT_EQ(skipCurrent, (std::vector<int>{3, 4}));
}

TEST(ReactiveProperty, SubscriberAddedDuringNotificationHearsTheValueOnce) {
  ReactiveProperty<std::string> p("idle");
  std::vector<std::string> late;
  p.SubscribeSkipCurrent([&](const std::string&) {
    // Subscribing calls the new callback at once with "digging", which fills the list and stops a
    // second subscription on "done". Were the newcomer also included in the delivery under way,
    // "digging" would appear twice.
    if (late.empty()) p.Subscribe([&](const std::string& v) { late.push_back(v); });
  });
  p = "digging";
  p = "done";
  EXPECT_EQ(late, (std::vector<std::string>{"digging", "done"}));
}

class Scored : public MonoBehaviour {
 public:
  ReactiveProperty<int> score;
  ReactiveProperty<Ref<GameObject>> target;
  int notified = 0;
  Scored() {
    // Subscribed from construction on, so any notification caused by loading would be counted.
    score.SubscribeSkipCurrent([this] { ++notified; });
  }
  static void Reflect(TypeBuilder<Scored>& t) {
    t.Base<MonoBehaviour>().Field("score", &Scored::score).Field("target", &Scored::target);
  }
};

class ReactiveFields : public WorldTest {
 protected:
  // The name has to be registered before LoadScene meets it as a component type.
  ReactiveFields() { RegisterType<Scored>("Scored"); }
};

TEST_F(ReactiveFields, SceneDataSetsInstantiateCopiesWithRemappedRefsAndTheDumpShowsTheValue) {
  LoadScene(R"({"objects": [
    {"name": "Board", "components": [{"type": "Scored", "score": 12, "target": {"ref": "Board/Cell"}}]},
    {"name": "Cell", "parent": "Board"}]})");
  auto& board = *Find("Board").GetComponent<Scored>();
  EXPECT_EQ(board.score.Value(), 12);
  EXPECT_EQ(board.target.Value().Get(), &Find("Board/Cell"));
  EXPECT_EQ(board.notified, 0);  // filled like a plain field, before creation calls

  GameObject& copy = world.Instantiate(Find("Board"));
  auto& clone = *copy.GetComponent<Scored>();
  EXPECT_EQ(clone.score.Value(), 12);
  // The reference inside the copied hierarchy must lead to the copy's own cell, not to the one
  // under the original board.
  EXPECT_EQ(clone.target.Value().Get(), &copy.GetTransform().GetChild(0).GetGameObject());

  // Moves the clone away from the loaded 12, so the dump has to show the current value and not the
  // scene's.
  clone.score = 5;
  const Json dump = DumpWorld(world);
  Json dumped;
  // Searches every scene in the dump by path. If nothing matches, the result stays null and the
  // checks below fail.
  for (const Json& scene : dump["dump"]["scenes"])
    for (const Json& o : scene["objects"])
      if (o["path"] == "Board(Clone)") dumped = o["components"][0];
  EXPECT_EQ(dumped["score"], 5);
  EXPECT_EQ(dumped["target"], (Json{{"ref", "Board(Clone)/Cell"}}));
}

TEST_F(ReactiveFields, RefPropertyComparesByIdentity) {
  GameObject& a = GameObject::Create("A");
  GameObject& b = GameObject::Create("B");
  ReactiveProperty<Ref<GameObject>> p;
  std::vector<std::string> heard;
  // Skips the current value because the property starts out empty, which would otherwise be heard
  // as an extra "none".
  p.SubscribeSkipCurrent([&](const Ref<GameObject>& g) { heard.push_back(g ? g->GetName() : "none"); });
  p = Ref<GameObject>(&a);
  // The same object again, so no second "A" is heard.
  p = Ref<GameObject>(&a);
  p = Ref<GameObject>(&b);
  p = nullptr;
  EXPECT_EQ(heard, (std::vector<std::string>{"A", "B", "none"}));
}

// Instances are fresh objects under one parent.
class ItemPool : public ObjectPool<Transform> {
 public:
  explicit ItemPool(Transform& parent) : parent_(&parent) {}
  // Numbers the names and tells the tests how many instances were really built rather than reused.
  int created = 0;

 protected:
  // Builds a new object under the parent for the pool to hand out; the tests see it run when Rent
  // finds nothing queued.
  Transform& CreateInstance() override {
    GameObject& go = GameObject::Create("Item" + std::to_string(created++));
    go.GetTransform().SetParent(parent_.Get());
    return go.GetTransform();
  }

 private:
  Ref<Transform> parent_;
};

class Pool : public WorldTest {
 protected:
  GameObject& parent = GameObject::Create("Items");
  // Has to follow the parent, since members are initialised in the order they are declared.
  ItemPool pool{parent.GetTransform()};
};

TEST_F(Pool, RentsOldestReturnedFirstAndTogglesActivation) {
  Transform& first = pool.Rent();
  EXPECT_EQ(first.GetParent(), &parent.GetTransform());
  EXPECT_TRUE(first.GetGameObject().ActiveSelf());
  // Nothing has been returned yet, so this has to build a second instance.
  Transform& second = pool.Rent();
  pool.Return(&first);
  pool.Return(&second);
  EXPECT_FALSE(first.GetGameObject().ActiveSelf());
  EXPECT_EQ(pool.Count(), 2);
  // First in, first out: the instance returned first comes back, and the other stays queued and
  // inactive.
  EXPECT_EQ(&pool.Rent(), &first);
  EXPECT_TRUE(first.GetGameObject().ActiveSelf());
  EXPECT_FALSE(second.GetGameObject().ActiveSelf());
  EXPECT_EQ(pool.created, 2);
}

TEST_F(Pool, RefusesAbsentAndDestroyedInstancesAndKeepsItsQueue) {
  Transform& kept = pool.Rent();
  Transform& doomed = pool.Rent();
  pool.Return(&kept);
  // Taken while the object is alive. Later it refers to something destroyed, which IsUnassigned
  // tells apart from a reference that was never set.
  Ref<Transform> destroyed(&doomed);
  Destroy(&doomed.GetGameObject());
  world.Tick();
  for (const Ref<Transform>& refused : {Ref<Transform>(), destroyed}) {
    SCOPED_TRACE(refused.IsUnassigned() ? "absent" : "destroyed");
    EXPECT_THROW(pool.Return(refused), ArgumentNullException);
    // A refused return must not take a place in the queue, where a later Rent would hand it out.
    EXPECT_EQ(pool.Count(), 1);
  }
  EXPECT_EQ(&pool.Rent(), &kept);
}

TEST_F(Pool, DisposeDestroysQueuedInstancesAndReleasesThePool) {
  Transform& rented = pool.Rent();
  Transform& queued = pool.Rent();
  pool.Return(&queued);
  // Refs can be asked whether their object still exists, which the plain references cannot once it
  // is destroyed.
  Ref<Transform> queuedRef(&queued), rentedRef(&rented);
  pool.Dispose();
  world.Tick();
  EXPECT_FALSE(queuedRef);
  // An instance out on loan is not in the queue, so disposing of the pool leaves it alive.
  EXPECT_TRUE(rentedRef);
  EXPECT_THROW(pool.Rent(), ObjectDisposedException);
  EXPECT_THROW(pool.Return(&rented), ObjectDisposedException);
}

}  // namespace
