// Events bound in scene data, and events changed or destroyed by their own
// listeners.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Shared log of what the listeners did, in order. Being a file-level variable, it keeps its
// entries from one test to the next unless SetUp clears it.
std::vector<std::string> heard;

// Registered with its operations; reached through a derived type below.
class Tally : public MonoBehaviour {
 public:
  int total = 0;
  Ref<GameObject> victim;
  void Add(int v) {
    total += v;
    heard.push_back(GetGameObject().GetName() + ".Add" + std::to_string(v));
  }
  void Ping() { heard.push_back(GetGameObject().GetName() + ".Ping"); }
  void Label(std::string text, int times) {
    for (int i = 0; i < times; ++i) heard.push_back(GetGameObject().GetName() + "." + text);
  }
  // Destroys at once and not at the end of the frame, so a later listener in the same Invoke
  // already finds its target gone. Testing the handle makes a second Kill do nothing.
  void Kill() {
    if (victim) World::Current().DestroyImmediate(*victim);
  }
  // The strings are what a listener's "method" in scene text refers to, and victim is listed so
  // that a scene can set it.
  static void Reflect(TypeBuilder<Tally>& t) {
    t.Base<MonoBehaviour>()
        .Field("victim", &Tally::victim)
        .Method<&Tally::Add>("Add")
        .Method<&Tally::Ping>("Ping")
        .Method<&Tally::Label>("Label")
        .Method<&Tally::Kill>("Kill");
  }
};

// Puts the Tally part of the object away from its start, so that a call on
// the wrong address shows.
class Padding {
 public:
  virtual ~Padding() = default;
  long long pad[4] = {};
};
// Padding comes first among the bases, so a Tally pointer to this object isn't the object's start
// address. The operations are registered on Tally only and reach this type through its declared
// base.
class LateTally : public Padding, public Tally {
 public:
  static void Reflect(TypeBuilder<LateTally>& t) { t.Base<Tally>(); }
};

class Emitter : public MonoBehaviour {
 public:
  Event<int> onValue;
  static void Reflect(TypeBuilder<Emitter>& t) { t.Base<MonoBehaviour>().Field("onValue", &Emitter::onValue); }
};

class EventBinding : public WorldTest {
 protected:
  void SetUp() override {
    RegisterType<Tally>("Tally");
    RegisterType<LateTally>("LateTally");
    RegisterType<Emitter>("Emitter");
    heard.clear();
  }
  // Returns a reference into the Emitter component, so it is valid only while that component
  // lives.
  Event<int>& EmitterEvent(const std::string& path = "E") { return Find(path).GetComponent<Emitter>()->onValue; }
};

TEST_F(EventBinding, EachKindOfBindingReachesItsOperation) {
  struct Case {
    const char* name;
    const char* type;
    const char* listener;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"the event's value", "Tally", R"({"method": "Add"})", {"T.Add7"}},
      {"no parameters", "Tally", R"({"method": "Ping"})", {"T.Ping"}},
      {"fixed arguments", "Tally", R"({"method": "Label", "args": ["hi", 2]})", {"T.hi", "T.hi"}},
      {"inherited, away from the start", "LateTally", R"({"method": "Add"})", {"T.Add7"}},
      {"inherited, fixed arguments", "LateTally", R"({"method": "Label", "args": ["x", 1]})", {"T.x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    Json listener = Json::parse(c.listener);
    // The target is filled in here because its component name has to follow the type of the case.
    listener["target"] = {{"ref", "T"}, {"component", c.type}};
    Json scene = {
        {"objects",
         {{{"name", "T"}, {"components", {{{"type", c.type}}}}},
          {{"name", "E"}, {"components", {{{"type", "Emitter"}, {"onValue", {{"listeners", {listener}}}}}}}}}}};
    LoadSceneJson(world, scene, "bound.json", world.CreateScene(c.name));
    // A listener without "args" receives the event's own value, so Add logs 7. One with "args"
    // gets its fixed arguments and the 7 is dropped, as is the case for Ping, which takes none.
    EmitterEvent().Invoke(7);
    EXPECT_EQ(heard, c.expected);
    // T and E have the same names in each case, so both must be gone before the next scene is
    // loaded, or Find could return the old ones.
    world.DestroyImmediate(Find("T"));
    world.DestroyImmediate(Find("E"));
  }
}

TEST_F(EventBinding, DestroyedTargetsAreSkippedAlsoWhenDestroyedDuringTheInvoke) {
  LoadScene(R"({"objects": [
    {"name": "A", "components": [{"type": "Tally", "victim": {"ref": "B"}}]},
    {"name": "B", "components": [{"type": "Tally"}]},
    {"name": "C", "components": [{"type": "Tally"}]},
    {"name": "E", "components": [{"type": "Emitter", "onValue": {"listeners": [
      {"target": {"ref": "C", "component": "Tally"}, "method": "Add"},
      {"target": {"ref": "A", "component": "Tally"}, "method": "Kill"},
      {"target": {"ref": "B", "component": "Tally"}, "method": "Add"},
      {"target": {"ref": "C", "component": "Tally"}, "method": "Ping"}]}}]}]})");
  Event<int>& e = EmitterEvent();
  e.AddListener([](int v) { heard.push_back("code" + std::to_string(v)); });
  // C.Add logs first, then A.Kill destroys B without logging, so the following B.Add is skipped
  // and C.Ping still runs. The listener added from code comes after the four from the scene.
  e.Invoke(1);
  EXPECT_EQ(heard, (std::vector<std::string>{"C.Add1", "C.Ping", "code1"}));

  heard.clear();
  // C is gone only once the Tick has run. In the second Invoke, Kill is still called on A but
  // finds its victim already destroyed, so just the code listener leaves an entry.
  world.Destroy(&Find("C"));
  world.Tick();
  e.Invoke(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"code2"}));
}

TEST_F(EventBinding, AnInstantiatedCopyCallsTheCopiesOfItsTargets) {
  LoadScene(R"({"objects": [{"name": "Root"},
    {"name": "T", "parent": "Root", "components": [{"type": "Tally"}]},
    {"name": "E", "parent": "Root", "components": [{"type": "Emitter", "onValue": {"listeners": [
      {"target": {"ref": "Root/T", "component": "Tally"}, "method": "Add"}]}}]}]})");
  GameObject& copy = world.Instantiate(Find("Root"));
  // A copy is first named "Root(Clone)"; the new name gives the paths below a simple form.
  copy.SetName("Copy");
  EmitterEvent("Copy/E").Invoke(3);
  // Both totals are needed: 3 on the copy shows that the call arrived, and 0 on the original shows
  // that the binding moved to the copied target and didn't call both.
  EXPECT_EQ(Find("Copy/T").GetComponent<Tally>()->total, 3);
  EXPECT_EQ(Find("Root/T").GetComponent<Tally>()->total, 0);

  // The original's binding is untouched by the copy and still reaches its own target.
  world.DestroyImmediate(copy);
  EmitterEvent("Root/E").Invoke(4);
  EXPECT_EQ(Find("Root/T").GetComponent<Tally>()->total, 4);
}

TEST(Event, DestroyedByItsOwnListenerCallsNoFurtherListenersAndFreesNothingRunning) {
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "destroyed in a nested invoke" : "destroyed in the invoke");
    std::vector<std::string> log;
    auto event = std::make_unique<Event<int>>();
    // A named capture puts the listener on the heap: freeing it while it
    // runs shows as a bad read of the name.
    event->AddListener([&, name = std::string("first")](int v) {
      // Nested case: the outer call with 1 invokes the event again with 2, the inner call destroys
      // it, and the log reads first2, then first1. The outer call goes on after the event is gone,
      // so it must not touch the event again.
      if (nested && v == 1) event->Invoke(2);
      // Frees the event while this listener is running. The next line still reads the captured
      // name, so the callable has to outlive the event that held it.
      if (v == (nested ? 2 : 1)) event.reset();
      log.push_back(name + std::to_string(v));
    });
    event->AddListener([&](int v) { log.push_back("second" + std::to_string(v)); });
    // The second listener must stay silent at both depths, since the Invoke has to notice after
    // each call that its event no longer exists.
    event->Invoke(1);
    EXPECT_EQ(event, nullptr);
    const std::vector<std::string> expected =
        nested ? std::vector<std::string>{"first2", "first1"} : std::vector<std::string>{"first1"};
    EXPECT_EQ(log, expected);
  }
}

TEST(Event, CopiesAndMovesKeepTheListenersAndLeaveRunningOnesInPlace) {
  std::vector<std::string> log;
  Event<int> a;
  a.AddListener([&](int v) { log.push_back("a" + std::to_string(v)); });
  Event<int> moved;
  a.AddListener([&, name = std::string("mover")](int v) {
    // Happens only for the value 1, so the later Invoke(2) on the copy doesn't move the events
    // about again.
    if (v == 1) moved = std::move(a);
    log.push_back(name + std::to_string(v));
  });
  a.AddListener([&](int v) { log.push_back("last" + std::to_string(v)); });
  a.Invoke(1);
  // Moving a running event copies it: the source runs on and keeps its listeners.
  EXPECT_EQ(log, (std::vector<std::string>{"a1", "mover1", "last1"}));
  EXPECT_EQ(a.ListenerCount(), 3u);
  log.clear();
  // A copy of the moved-to event, so the log below shows that both the move made mid-run and a
  // plain copy carry the three listeners in their order.
  Event<int> copy(moved);
  copy.Invoke(2);
  EXPECT_EQ(log, (std::vector<std::string>{"a2", "mover2", "last2"}));
}

}  // namespace
