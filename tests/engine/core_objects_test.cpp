/*
 * Checks object lifetime, message order within a frame, scene loading, copying and events by
 * driving a small world and comparing what it did. Most tests use the CoreObjects fixture, which
 * registers Probe. Probe writes its object's name and the message it received into a shared log,
 * which tests compare with an expected list after loading a scene or running frames. Loading and
 * adding components already log Awake and OnEnable, so a test interested in frames alone empties
 * the log first. Scene text refers to types by their registered names, so registration has to come
 * before loading.
 */
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/core/registry.h"
#include "engine/core/statics.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

std::vector<std::string> calls;

class Probe : public MonoBehaviour {
 public:
  int value = 0;
  std::string label;
  Ref<GameObject> other;
  Ref<Probe> peer;
  // The strings are the contract with scene text: an object's "value": 3 lands in the field
  // registered under that name, and a listener's "method": "Bump" finds the operation. Renaming
  // one means changing the JSON in the tests as well.
  static void Reflect(TypeBuilder<Probe>& t) {
    t.Base<MonoBehaviour>()
        .Field("value", &Probe::value)
        .Field("label", &Probe::label)
        .Field("other", &Probe::other)
        .Field("peer", &Probe::peer)
        .Method<&Probe::Bump>("Bump");
  }
  // Adds instead of assigning, so a listener called twice leaves a different total from one called
  // once.
  void Bump(int by) { value += by; }
  void Awake() override { calls.push_back(GetGameObject().GetName() + ".Awake"); }
  void OnEnable() override { calls.push_back(GetGameObject().GetName() + ".OnEnable"); }
  void Start() override { calls.push_back(GetGameObject().GetName() + ".Start"); }
  void FixedUpdate() override { calls.push_back(GetGameObject().GetName() + ".FixedUpdate"); }
  void Update() override { calls.push_back(GetGameObject().GetName() + ".Update"); }
  void LateUpdate() override { calls.push_back(GetGameObject().GetName() + ".LateUpdate"); }
  void OnDisable() override { calls.push_back(GetGameObject().GetName() + ".OnDisable"); }
  void OnDestroy() override { calls.push_back(GetGameObject().GetName() + ".OnDestroy"); }
};

class CoreObjects : public WorldTest {
 protected:
  void SetUp() override {
    RegisterType<Probe>("Probe");
    calls.clear();
  }
};

// Runs without the fixture, whose own world would also be live and would keep CurrentOrNull from
// ending at null. Destroying a leaves b current, and destroying b leaves the newer c current, so
// removal must work for a world that isn't the newest. With none left, Current throws where
// CurrentOrNull returns null.
TEST(WorldCurrent, IsTheNewestLiveWorldWhateverTheOrderOfDestruction) {
  auto a = std::make_unique<World>();
  auto b = std::make_unique<World>();
  EXPECT_EQ(&World::Current(), b.get());
  a.reset();
  EXPECT_EQ(&World::Current(), b.get());
  auto c = std::make_unique<World>();
  b.reset();
  EXPECT_EQ(&World::Current(), c.get());
  c.reset();
  EXPECT_EQ(World::CurrentOrNull(), nullptr);
  EXPECT_THROW(World::Current(), InvalidOperationException);
}

TEST_F(CoreObjects, HandleStaysAliveUntilEndOfFrame) {
  GameObject& go = GameObject::Create("A");
  Probe& p = go.AddComponent<Probe>();
  Ref<Probe> ref(&p);
  Ref<GameObject> goRef(&go);
  // Only marks the object. Handles stay true and the component stays readable until the Tick ends
  // the frame; after that p and go dangle, and the test uses the handles alone.
  world.Destroy(&go);
  EXPECT_TRUE(ref);
  EXPECT_EQ(ref->value, 0);
  world.Tick();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(goRef);
  EXPECT_TRUE(ref == nullptr);
  // Two different errors for two different states: a handle whose target was destroyed reports a
  // missing reference, while one that was never set reports a null reference.
  EXPECT_THROW((void)ref->value, MissingReferenceException);
  EXPECT_THROW((void)Ref<Probe>()->value, NullReferenceException);
}

TEST_F(CoreObjects, LoadedSceneRunsCreationBeforeAnyStartAndFrameOrder) {
  LoadScene(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe", "value": 3}]},
    {"name": "B", "components": [{"type": "Probe", "peer": {"ref": "A", "component": "Probe"}}]}]})");
  // Objects wake in file order, and each gets Awake and OnEnable together before the next object
  // wakes. Start is absent because it waits for the first frame.
  EXPECT_EQ(calls, (std::vector<std::string>{"A.Awake", "A.OnEnable", "B.Awake", "B.OnEnable"}));
  // The reference in the text became a handle to A's live component, not to a copy of it.
  EXPECT_EQ(Find("B").GetComponent<Probe>()->peer.Get(), Find("A").GetComponent<Probe>());
  calls.clear();
  // A fixed step lasts 1/50 s = 0.02 s. One frame adds about 0.0167 s, which is too little for a
  // step.
  world.Tick();  // 1/60 s: no fixed step yet
  EXPECT_EQ(calls,
            (std::vector<std::string>{"A.Start", "B.Start", "A.Update", "B.Update", "A.LateUpdate", "B.LateUpdate"}));
  calls.clear();
  // About 0.0333 s have now built up, enough for one step of 0.02 s but not two. The fixed step
  // runs before Update, and Start isn't repeated.
  world.Tick();  // 2/60 s: one fixed step is due
  EXPECT_EQ(calls, (std::vector<std::string>{"A.FixedUpdate", "B.FixedUpdate", "A.Update", "B.Update", "A.LateUpdate",
                                             "B.LateUpdate"}));
}

// The text asks for a MonoBehaviour while the field holds a Ref<Probe>. The lookup must accept a
// component whose base has the given name and still store it as a Probe.
TEST_F(CoreObjects, ReferenceMayNameABaseTypeOfItsComponent) {
  LoadScene(R"({"objects": [{"name": "C", "components": [{"type": "Probe",
                   "peer": {"ref": "C", "component": "MonoBehaviour"}}]}]})");
  EXPECT_EQ(Find("C").GetComponent<Probe>()->peer.Get(), Find("C").GetComponent<Probe>());
}

// Logs under a name of its own, "EarlyStart", so its entry can't be mistaken for a Probe's Start.
class Early : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<Early>& t) { t.Base<MonoBehaviour>().ExecutionOrder(-10); }
  void Start() override { calls.push_back(GetGameObject().GetName() + ".EarlyStart"); }
};

// A comes before B in the scene, so file order alone would start A first. B's type has order -10
// against Probe's default, and that has to win.
TEST_F(CoreObjects, ExecutionOrderMakesATypeStartFirst) {
  RegisterType<Early>("CoreObjectsEarly");
  LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe"}]},
                            {"name": "B", "components": [{"type": "CoreObjectsEarly"}]}]})");
  calls.clear();
  world.Tick();
  // Stops the test before the two index reads below if fewer calls were logged.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[0], "B.EarlyStart");
  EXPECT_EQ(calls[1], "A.Start");
}

// Adds a component while it is being destroyed, and can be told to fail
// when it is made.
class Restless : public MonoBehaviour {
 public:
  // Shared by all instances and kept between tests, so whoever sets it must set it back.
  static inline bool failOnCreate = false;
  Restless() {
    if (failOnCreate) throw InvalidOperationException("cannot be made now");
  }
  static void Reflect(TypeBuilder<Restless>& t) { t.Base<MonoBehaviour>(); }
  void OnDestroy() override {
    // Grows the object's components while their destruction is under way. A loop holding iterators
    // into a growing vector would break here, so destruction has to cope with additions made by
    // OnDestroy.
    for (int i = 0; i < 8; ++i) GetGameObject().AddComponent<Probe>();
  }
};

TEST_F(CoreObjects, DestroyCallsMayAddComponentsAndAFailedCopyLeavesNothing) {
  RegisterType<Restless>("CoreObjectsRestless");
  GameObject& go = GameObject::Create("R");
  go.AddComponent<Restless>();
  go.AddComponent<Probe>();
  // The Tick after this runs OnDestroy, which adds eight Probes to the dying object. They must go
  // with it: nothing named R may be left.
  world.Destroy(&go);
  EXPECT_NO_THROW(world.Tick());
  EXPECT_EQ(world.FindByPath("R"), nullptr);

  GameObject& tmpl = GameObject::Create("T");
  tmpl.AddComponent<Restless>();
  // Set only after the template has its component, so the constructor throws while the copy is
  // being made and not before.
  Restless::failOnCreate = true;
  EXPECT_THROW(world.Instantiate(tmpl), InvalidOperationException);
  // Switched off again at once, because the flag would otherwise make later Restless components
  // fail too.
  Restless::failOnCreate = false;
  EXPECT_EQ(world.FindByPath("T(Clone)"), nullptr);
  // Creation calls still run afterwards.
  calls.clear();
  // Awake and OnEnable arrive during AddComponent, without a Tick. If the failed copy had left
  // creation calls held back, this list would be empty.
  GameObject::Create("After").AddComponent<Probe>();
  EXPECT_EQ(calls, (std::vector<std::string>{"After.Awake", "After.OnEnable"}));
}

TEST_F(CoreObjects, FiftyFixedStepsPerSecond) {
  GameObject::Create("A").AddComponent<Probe>();
  // Sixty frames of 1/60 s make one second, and one second holds 1 / 0.02 = 50 fixed steps. The
  // comparison is exact, so rounding in the summed time must not lose or add a step.
  world.RunFrames(60);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "A.FixedUpdate"), 50);
}

TEST_F(CoreObjects, InstantiateCopiesFieldsChildrenAndRemapsInternalReferences) {
  LoadScene(R"({"objects": [
    {"name": "T", "position": [1, 2, 3], "components": [{"type": "Probe", "value": 7, "label": "x",
       "other": {"ref": "T/Child"}, "peer": {"ref": "Outside", "component": "Probe"}}]},
    {"name": "Child", "parent": "T", "position": [0, 1, 0], "components": [{"type": "Probe", "value": 9}]},
    {"name": "Outside", "components": [{"type": "Probe"}]}]})");
  // One handle on T points inside the copied tree and one points outside it, so both ways of
  // treating a reference are covered.
  GameObject& copy = world.Instantiate(Find("T"));
  EXPECT_EQ(copy.GetName(), "T(Clone)");
  auto* p = copy.GetComponent<Probe>();
  EXPECT_EQ(p->value, 7);
  EXPECT_EQ(p->label, "x");
  ASSERT_EQ(copy.GetTransform().GetChildCount(), 1);
  GameObject& child = copy.GetTransform().GetChild(0).GetGameObject();
  EXPECT_EQ(child.GetComponent<Probe>()->value, 9);
  EXPECT_EQ(p->other.Get(), &child);                                // inside the tree: the copy
  EXPECT_EQ(p->peer.Get(), Find("Outside").GetComponent<Probe>());  // outside: unchanged
  EXPECT_EQ(copy.GetTransform().GetPosition(), Vector3(1, 2, 3));
  // Positions in scene text are relative to the parent: (0, 1, 0) under a copy at (1, 2, 3) gives
  // (1, 3, 3). The child must therefore hang from the copy with its local position kept.
  EXPECT_EQ(child.GetTransform().GetPosition(), Vector3(1, 3, 3));
}

// Inactive and disabled are different things. On is listed although its component is disabled; Off
// is inactive, and Deep, active itself, is hidden by its parent Off. Passing true brings both
// back, which makes four.
TEST_F(CoreObjects, ComponentsInChildrenSkipInactiveObjects) {
  LoadScene(R"({"objects": [
    {"name": "R", "components": [{"type": "Probe"}]},
    {"name": "On", "parent": "R", "components": [{"type": "Probe", "enabled": false}]},
    {"name": "Off", "parent": "R", "active": false, "components": [{"type": "Probe"}]},
    {"name": "Deep", "parent": "R/Off", "components": [{"type": "Probe"}]}]})");
  auto found = Find("R").GetComponentsInChildren<Probe>();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[1]->GetGameObject().GetName(), "On");
  EXPECT_EQ(Find("R").GetComponentsInChildren<Probe>(true).size(), 4u);
  // The world-wide search follows the same rule, counting R and On.
  EXPECT_EQ(world.FindObjectsOfType<Probe>().size(), 2u);
}

TEST_F(CoreObjects, SceneLoadReplacesSceneAndKeepsKeptAliveObjects) {
  SetBuildList({R"({"objects": [{"name": "Keep", "components": [{"type": "Probe"}]},
                                {"name": "Gone", "components": [{"type": "Probe"}]}]})",
                R"({"objects": [{"name": "Next", "components": [{"type": "Probe"}]}]})"});
  world.LoadSceneImmediate(0);
  world.DontDestroyOnLoad(Find("Keep"));
  // A handle and not a plain reference, because the object is destroyed by the scene load and the
  // test asks about it afterwards.
  Ref<GameObject> gone(&Find("Gone"));
  // Parented under a kept object, an object of the old scene is kept with it.
  GameObject& moved = GameObject::Create("Moved");
  moved.GetTransform().SetParent(&Find("Keep").GetTransform());
  // Only requests the load; the Tick carries it out and destroys what is left of the old scene.
  world.LoadScene(1);
  world.Tick();
  EXPECT_FALSE(gone);
  EXPECT_EQ(&moved.GetScene(), &world.KeepAliveScene());
  // Loses its parent after the load, so from here it must stand as a root of its own and still be
  // found by its plain name.
  moved.GetTransform().SetParent(nullptr);
  EXPECT_NE(world.FindByPath("Moved"), nullptr);
  EXPECT_EQ(world.GetActiveScene().GetBuildIndex(), 1);
  EXPECT_NE(world.FindByPath("Keep"), nullptr);
  EXPECT_NE(world.FindByPath("Next"), nullptr);
}

TEST_F(CoreObjects, ALaterSceneLoadThatFailsIsLoggedWithItsBuildIndexAndKept) {
  SetBuildList({R"({"objects": [{"name": "First"}]})", R"({"objects": [{"name": "Broken"}]})"});
  // Keeps entry 0 and replaces entry 1 with one whose loader throws, so index 1 is valid but its
  // load fails.
  world.SetBuildList({world.BuildList()[0], {"broken", "", [](World&) { throw SceneLoadError("broken.json: bad"); }}});
  world.LoadSceneImmediate(0);
  EXPECT_FALSE(world.TakeFailedSceneLoad());

  // The list has two entries, so 2 is the first index past its end. The call reports this through
  // the log and not by throwing.
  EXPECT_NO_THROW(world.LoadScene(2));  // outside the list: the scene stays
  world.Tick();
  EXPECT_NE(world.FindByPath("First"), nullptr);
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(log.Errors()[0], "scene build index 2 is outside the build list of 2 scene(s)");
  // Taking the failure hands over the logged message and clears it, so the second take finds
  // nothing. The log itself keeps its entries, which is why the next error is the second one
  // there.
  EXPECT_EQ(world.TakeFailedSceneLoad(), log.Errors()[0]);
  EXPECT_FALSE(world.TakeFailedSceneLoad());  // taken

  world.LoadScene(1);
  // Here the loader's exception occurs within the frame. Tick has to catch it and turn it into a
  // message that names the build index.
  EXPECT_NO_THROW(world.Tick());
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_EQ(log.Errors()[1], "scene build index 1 did not load: broken.json: bad");
  EXPECT_EQ(world.TakeFailedSceneLoad(), log.Errors()[1]);
  world.Tick();  // the frames go on
}

// Round 1 adds a listener that isn't called until round 2, where it comes last. In round 3 the
// clearer empties the list, so last and added stay silent, yet the clearer finishes and still
// reads its own name. Round 4 reaches nobody.
TEST(Event, ListenersChangedDuringInvokeTakeEffectSafely) {
  Event<int> e;
  std::vector<std::string> heard;
  // Named captures put each callable on the heap: a listener freed while it
  // runs shows as a bad read of its name.
  e.AddListener([&, name = std::string("adder")](int v) {
    if (v == 1) e.AddListener([&](int w) { heard.push_back("added" + std::to_string(w)); });
    heard.push_back(name + std::to_string(v));
  });
  e.AddListener([&, name = std::string("clearer")](int v) {
    if (v == 3) e.RemoveAllListeners();
    heard.push_back(name + std::to_string(v));
  });
  e.AddListener([&](int v) { heard.push_back("last" + std::to_string(v)); });
  for (int v = 1; v <= 4; ++v) e.Invoke(v);
  EXPECT_EQ(heard, (std::vector<std::string>{"adder1", "clearer1", "last1", "adder2", "clearer2", "last2", "added2",
                                             "adder3", "clearer3"}));
  EXPECT_EQ(e.ListenerCount(), 0u);
}

TEST_F(CoreObjects, SceneEventListenerCallsBoundOperation) {
  LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "Probe", "value": 1}]}]})");
  Event<> e;
  // The same binding the file contract describes, resolved against the scene.
  class Ctx : public LoadContext {
   public:
    World& w;
    explicit Ctx(World& w) : w(w) {}
    GameObject* ResolveObject(const std::string& p) override { return w.FindByPath(p); }
    // Ignores the component name and type and gives the Probe of the named object, which is enough
    // for the one binding loaded below.
    Component* ResolveComponent(const std::string& p, const std::string&, std::type_index) override {
      return w.FindByPath(p)->GetComponent<Probe>();
    }
    Asset* LoadAsset(const std::string&, std::type_index) override { return nullptr; }
    GameObject* LoadPrefab(const std::string&) override { return nullptr; }
  } ctx(world);
  // Event<> carries no value, so Bump's parameter can only come from "args". Starting at 1, the
  // fixed 4 makes 5.
  Codec<Event<>>::Load(Json::parse(R"({"listeners": [{"target": {"ref": "A", "component": "Probe"},
                                        "method": "Bump", "args": [4]}]})"),
                       e, ctx);
  int runtime = 0;
  // Added after loading: a listener from code joins the bound ones, and one Invoke reaches both.
  e.AddListener([&] { runtime++; });
  e.Invoke();
  EXPECT_EQ(Find("A").GetComponent<Probe>()->value, 5);
  EXPECT_EQ(runtime, 1);
}

}  // namespace

namespace {

// Bump adds 2 to a value that starts at 0. An event raised in each of the three frames would leave
// 6, so 2 proves a single call.
TEST_F(CoreObjects, StartEventRaisesItsBindingsOnceWhenItStarts) {
  LoadScene(R"({"objects": [
    {"name": "A", "components": [{"type": "Probe"}]},
    {"name": "Go", "components": [{"type": "StartEvent", "onStart": {"listeners": [
      {"target": {"ref": "A", "component": "Probe"}, "method": "Bump", "args": [2]}]}}]}]})");
  world.RunFrames(3);
  EXPECT_EQ(Find("A").GetComponent<Probe>()->value, 2);
}

}  // namespace
