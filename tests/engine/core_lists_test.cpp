// The world's per-type lists and behaviour passes, checked against what a
// walk over the hierarchy and the frame's rules say.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/registry.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Log shared by the tests here: Actor adds an entry for each Start and Update it receives. It is a
// file-level variable, so it outlives a single test and has to be emptied by SetUp.
std::vector<std::string> calls;

// Implemented by some components and by no registered type.
class Tagged {
 public:
  virtual ~Tagged() = default;
};

// Registered in SetUp so that AddComponent and the type queries know it. It has no behaviour of
// its own, since only its place in the lists matters.
class Item : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<Item>& t) { t.Base<MonoBehaviour>(); }
};

// Reflect names Item alone as the base, so a query for Tagged can't be answered from the
// registered base chain. Tagged is also the second C++ base, so a Tagged pointer to this object
// differs from an Item pointer to it.
class TaggedItem : public Item, public Tagged {
 public:
  static void Reflect(TypeBuilder<TaggedItem>& t) { t.Base<Item>(); }
};

class ListsTest : public WorldTest {
 protected:
  void SetUp() override {
    RegisterType<Item>("ListsItem");
    RegisterType<TaggedItem>("ListsTaggedItem");
    calls.clear();
  }
  // A new object starts as a root. SetParent puts it after the children its parent already has, so
  // the order of Make and SetParent calls decides the order the lists must show.
  GameObject& Make(const std::string& name, GameObject* parent = nullptr) {
    GameObject& go = world.CreateGameObject(name);
    if (parent) go.GetTransform().SetParent(&parent->GetTransform());
    return go;
  }
  // What the lists must answer: the walk of the loaded scenes' hierarchies.
  template <class T>
  std::vector<T*> Walked() {
    // Built afresh on each call from scenes, then roots, then each root's subtree.
    // GetComponentsInChildren is called without its flag, so inactive objects are left out while
    // disabled components stay in.
    std::vector<T*> out;
    for (Scene* s : world.LoadedScenes())
      for (Transform* root : s->Roots())
        for (T* c : root->GetGameObject().GetComponentsInChildren<T>()) out.push_back(c);
    return out;
  }
  template <class T>
  void ExpectListsMatchTheWalk(const std::string& step) {
    SCOPED_TRACE(step);
    // The span is a view owned by the world, so it is copied into a vector and compared before
    // anything else changes. Comparing whole vectors of pointers catches a wrong order, a
    // duplicate and a leftover entry, not just a wrong count.
    const std::span<T* const> listed = world.ObjectsOfType<T>();
    EXPECT_EQ(std::vector<T*>(listed.begin(), listed.end()), Walked<T>());
  }
  // Four sorts of type: a registered one with a registered subtype, an engine base class, an
  // interface that was never registered, and the Transform that objects have without adding it.
  void ExpectAllMatch(const std::string& step) {
    ExpectListsMatchTheWalk<Item>(step);
    ExpectListsMatchTheWalk<Behaviour>(step);
    ExpectListsMatchTheWalk<Tagged>(step);
    ExpectListsMatchTheWalk<Transform>(step);
  }
};

// After the setup the roots are B, A and A's children are A2, A1. The Items must come as B, A, A
// (the TaggedItem), A2, A1, though they were added in the order B, A1, A, A2, A.
TEST_F(ListsTest, FindObjectsOfTypeFollowsHierarchyOrderThroughEveryKindOfChange) {
  // Made in an order unlike the hierarchy's, so that creation order shows.
  GameObject& b = Make("B");
  GameObject& a = Make("A");
  GameObject& a2 = Make("A2", &a);
  GameObject& a1 = Make("A1", &a);
  a1.GetTransform().SetParent(nullptr);
  a1.GetTransform().SetParent(&a.GetTransform());  // now after A2
  b.AddComponent<Item>();
  a1.AddComponent<TaggedItem>();
  a.AddComponent<Item>();
  a2.AddComponent<Item>();
  a.AddComponent<TaggedItem>();  // a second one on A: component order
  ExpectAllMatch("built");
  // Ask first, then change: every change must show in the next answer.
  const std::vector<std::pair<std::string, std::function<void()>>> steps = {
      {"deactivate a parent", [&] { a.SetActive(false); }},
      {"reactivate it", [&] { a.SetActive(true); }},
      {"deactivate a leaf", [&] { a2.SetActive(false); }},
      {"disable a component (still listed)", [&] { b.GetComponent<Item>()->SetEnabled(false); }},
      {"move a root under a later root's child", [&] { b.GetTransform().SetParent(&a1.GetTransform()); }},
      {"back at the root, now the last one", [&] { b.GetTransform().SetParent(nullptr); }},
      {"move a subtree under another root", [&] { a.GetTransform().SetParent(&b.GetTransform()); }},
      {"add a component to an existing object", [&] { a2.AddComponent<TaggedItem>(); }},
      {"reactivate under a new parent", [&] { a2.SetActive(true); }},
      {"destroy a component",
       [&] {
         // The plain Item was added to A before the TaggedItem, so it is element 0. Destroy only
         // takes effect at the end of the frame, hence the Tick before the lists are compared.
         world.Destroy(a.GetComponents<Item>()[0]);
         world.Tick();
       }},
      {"new scene: roots of the old one first",
       [&] {
         world.CreateScene("second");
         Make("C").AddComponent<TaggedItem>();
       }},
      {"keep an object alive: its scene comes last", [&] { world.DontDestroyOnLoad(b); }},
      {"instantiate a copy", [&] { world.Instantiate(b); }},
      {"destroy a subtree", [&] { world.DestroyImmediate(a); }},
  };
  // The steps build on each other, so their order matters: A2, switched off in the third step,
  // stays off while its parent moves and while it gains a component, and comes back only with its
  // own SetActive. Asking for the lists before each change means an answer already exists that
  // could go stale.
  for (const auto& [name, change] : steps) {
    (void)world.ObjectsOfType<Item>();
    (void)world.ObjectsOfType<Tagged>();
    change();
    ExpectAllMatch(name);
  }
  // A single find must give the first entry in hierarchy order. C's TaggedItem survives the steps
  // above, so the walk isn't empty and front() is valid.
  EXPECT_EQ(world.FindObjectOfType<Tagged>(), Walked<Tagged>().front());
}

TEST_F(ListsTest, TemplatesAndInactiveObjectsAreNotFoundButFoundOnceActive) {
  GameObject& tmpl = Make("Template");
  tmpl.AddComponent<Item>();
  world.DontDestroyOnLoad(tmpl);  // a runtime scene, so that it can be copied
  tmpl.SetActive(false);
  EXPECT_TRUE(world.ObjectsOfType<Item>().empty());
  // The copy takes over the template's inactive state, so the count stays at zero until the copy
  // itself is switched on.
  GameObject& copy = world.Instantiate(tmpl);
  EXPECT_TRUE(world.ObjectsOfType<Item>().empty());
  copy.SetActive(true);
  // ASSERT rather than EXPECT, because the next line reads element 0.
  ASSERT_EQ(world.ObjectsOfType<Item>().size(), 1u);
  EXPECT_EQ(&world.ObjectsOfType<Item>()[0]->GetGameObject(), &copy);
}

TEST_F(ListsTest, GetComponentFindsABaseOrAnInterfaceOfTheComponent) {
  GameObject& go = Make("G");
  TaggedItem& t = go.AddComponent<TaggedItem>();
  Item& i = go.AddComponent<Item>();
  // The first match in component order wins, and a derived type counts as a match: the TaggedItem
  // was added before the plain Item, so it is the one returned.
  EXPECT_EQ(go.GetComponent<Item>(), &t);
  // The cast moves the pointer to the Tagged part of the object. The lookup has to return that
  // adjusted address, not the component's own.
  EXPECT_EQ(go.GetComponent<Tagged>(), static_cast<Tagged*>(&t));
  EXPECT_EQ(go.GetComponent<TaggedItem>(), &t);
  EXPECT_EQ(go.GetComponents<Item>(), (std::vector<Item*>{&t, &i}));
  // Two and not three: the object's Transform is a component but not a Behaviour.
  EXPECT_EQ(go.GetComponents<Behaviour>().size(), 2u);
}

TEST_F(ListsTest, DestroyedChildrenLeaveTheirParentsListInOrder) {
  GameObject& parent = Make("P");
  std::vector<GameObject*> kids;
  for (int i = 0; i < 12; ++i) kids.push_back(&Make("K" + std::to_string(i), &parent));
  // Marks K0, K3, K6 and K9, which leaves eight of the twelve. They go together in the Tick below,
  // so several gaps in the child list have to close at once.
  for (int i = 0; i < 12; i += 3) world.Destroy(kids[static_cast<std::size_t>(i)]);
  world.Tick();
  Transform& p = parent.GetTransform();
  std::vector<std::string> left;
  for (Transform* t : p.Children()) left.push_back(t->GetGameObject().GetName());
  EXPECT_EQ(left, (std::vector<std::string>{"K1", "K2", "K4", "K5", "K7", "K8", "K10", "K11"}));
  ASSERT_EQ(p.GetChildCount(), 8);
  for (int i = 0; i < p.GetChildCount(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(p.GetChild(i).GetGameObject().GetName(), left[static_cast<std::size_t>(i)]);
    // A child's own index must agree with its position after the gaps close: K4 began at 4 and is
    // now at 2, because K0 and K3 before it are gone.
    EXPECT_EQ(p.GetChild(i).GetSiblingIndex(), i);
  }
  // Front to back, one by one, with a child added between: the order holds.
  world.DestroyImmediate(*kids[1]);
  Make("New", &parent);
  world.DestroyImmediate(*kids[2]);
  left.clear();
  for (Transform* t : p.Children()) left.push_back(t->GetGameObject().GetName());
  EXPECT_EQ(left, (std::vector<std::string>{"K4", "K5", "K7", "K8", "K10", "K11", "New"}));
  EXPECT_EQ(p.GetChild(6).GetSiblingIndex(), 6);
  EXPECT_THROW(p.GetChild(7), IndexOutOfRangeException);
  // Roots of a scene too.
  world.DestroyImmediate(parent);
  EXPECT_TRUE(world.GetActiveScene().Roots().empty());
}

// Records each call and, when told, changes other behaviours from its
// Update.
class Actor : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<Actor>& t) { t.Base<MonoBehaviour>(); }
  std::function<void()> onUpdate;
  void Start() override { calls.push_back(GetGameObject().GetName() + ".Start"); }
  // The log entry comes first, so it precedes whatever onUpdate causes. std::exchange empties the
  // member before the call, which makes the action run once only, and keeps the callable alive in
  // a temporary while it runs.
  void Update() override {
    calls.push_back(GetGameObject().GetName() + ".Update");
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
};

class First : public Actor {
 public:
  // A lower order runs earlier, so -5 puts First ahead of Actor and Quiet, which keep the default.
  static void Reflect(TypeBuilder<First>& t) { t.Base<Actor>().ExecutionOrder(-5); }
};

// Overrides nothing itself: its base's calls must still be made.
class Quiet : public Actor {
 public:
  static void Reflect(TypeBuilder<Quiet>& t) { t.Base<Actor>(); }
};

class Passes : public ListsTest {
 protected:
  // The base SetUp must run too: it registers the Item types and empties the log.
  void SetUp() override {
    ListsTest::SetUp();
    RegisterType<Actor>("PassesActor");
    RegisterType<First>("PassesFirst");
    RegisterType<Quiet>("PassesQuiet");
  }
  template <class T = Actor>
  T& Add(const std::string& name) {
    return Make(name).AddComponent<T>();
  }
  // One frame's calls only. The result is a copy, so a later Frame, which clears the log, doesn't
  // change it.
  std::vector<std::string> Frame() {
    calls.clear();
    world.Tick();
    return calls;
  }
};

// F is made last but goes first through its order of -5, while A and Q share the default and keep
// creation order. The Start pass finishes before the first Update, so the frame isn't run
// behaviour by behaviour.
TEST_F(Passes, ExecutionOrderThenCreationOrderAndBaseCallsOfDerivedTypes) {
  Actor& a = Add("A");
  Add<Quiet>("Q");
  First& f = Add<First>("F");
  EXPECT_EQ(Frame(), (std::vector<std::string>{"F.Start", "A.Start", "Q.Start", "F.Update", "A.Update", "Q.Update"}));
  // Enabled again, a behaviour goes back to its place, not to the end.
  a.SetEnabled(false);
  f.SetEnabled(false);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"Q.Update"}));
  a.SetEnabled(true);
  f.SetEnabled(true);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"F.Update", "A.Update", "Q.Update"}));
}

TEST_F(Passes, ChangesMadeDuringAPassKeepTheirMeaning) {
  Actor& a = Add("A");
  Actor& disabled = Add("Disabled");
  Actor& destroyed = Add("Destroyed");
  Actor& flicker = Add("Flicker");
  Actor& deactivated = Add("Deactivated");
  // Gets the Start calls out of the way, so that the next frame shows Updates alone.
  Frame();
  Actor* late = nullptr;
  // A was created first, so it updates first and the behaviours it changes here still have their
  // turn ahead of them. The reference to the destroyed actor dangles after this and must not be
  // used again.
  a.onUpdate = [&] {
    disabled.SetEnabled(false);                         // later in the pass: skipped
    world.DestroyImmediate(destroyed.GetGameObject());  // freed: skipped, nothing touched
    flicker.SetEnabled(false);                          // and back before its turn: called
    flicker.SetEnabled(true);
    deactivated.GetGameObject().SetActive(false);
    late = &Add("Late");  // made now: started next frame, then updated
  };
  EXPECT_EQ(Frame(), (std::vector<std::string>{"A.Update", "Flicker.Update"}));
  EXPECT_FALSE(late->HasStarted());
  EXPECT_EQ(Frame(), (std::vector<std::string>{"Late.Start", "A.Update", "Flicker.Update", "Late.Update"}));
  // Back again: in creation order among the rest.
  disabled.SetEnabled(true);
  deactivated.GetGameObject().SetActive(true);
  // Disabled and Deactivated had started in the first frame, so they return with an Update and no
  // second Start.
  EXPECT_EQ(Frame(), (std::vector<std::string>{"A.Update", "Disabled.Update", "Flicker.Update", "Deactivated.Update",
                                               "Late.Update"}));
}

// Being disabled postpones Start without losing it. In the frame after B is enabled, B.Start comes
// before A.Update, since pending Starts run ahead of the Update pass.
TEST_F(Passes, ABehaviourDisabledBeforeItsStartStartsWhenEnabledAgain) {
  Actor& a = Add("A");
  Actor& b = Add("B");
  b.SetEnabled(false);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"A.Start", "A.Update"}));
  EXPECT_FALSE(b.HasStarted());
  b.SetEnabled(true);
  EXPECT_EQ(Frame(), (std::vector<std::string>{"B.Start", "A.Update", "B.Update"}));
  (void)a;
}

}  // namespace
