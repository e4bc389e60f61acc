/*
 * Covers separate pieces: a prefab pool, the launch settings with the notification relay, and
 * plain records. The pool tests load a scene that wires the pool to a template and a parent, then
 * follow instances through Rent and Return. The launch and relay tests load scenes and send
 * application notifications through the world; their callbacks sit in static events, which the
 * fixture clears after each test. The records test needs no world.
 */
#include <gtest/gtest.h>

#include "engine/core/statics.h"
#include "engine/input/input.h"
#include "framework/application_handler.h"
#include "framework/constants.h"
#include "framework/prefab_object_pool.h"
#include "framework/records.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

class PoolTest : public WorldTest {
 protected:
  void SetUp() override {
    LoadScene(R"({"objects": [
      {"name": "Template", "position": [1, 2, 3]},
      {"name": "Parent", "position": [10, 0, 0]},
      {"name": "Pool", "components": [{"type": "PrefabObjectPool",
         "_prefab": {"ref": "Template", "component": "Transform"},
         "_parent": {"ref": "Parent", "component": "Transform"}}]}]})");
    pool = Find("Pool").GetComponent<PrefabObjectPool>();
  }
  // Not owned here: it points at the component in the loaded scene and is valid only while that
  // scene's Pool object exists.
  PrefabObjectPool* pool = nullptr;
};

TEST_F(PoolTest, FirstRentCreatesActiveInstanceUnderParentAtTemplatePlacement) {
  Transform& t = pool->Rent();
  EXPECT_EQ(t.GetParent(), &Find("Parent").GetTransform());
  EXPECT_TRUE(t.GetGameObject().ActiveSelf());
  // The instance keeps the template's world position; it is not shifted by the parent's x of 10,
  // which would give 11.
  EXPECT_TRUE(ApproximatelyEqual(t.GetPosition(), Vector3(1, 2, 3)));
}

TEST_F(PoolTest, ReturnedInstancesComeBackFirstInFirstOut) {
  Transform& a = pool->Rent();
  Transform& b = pool->Rent();
  pool->Return(&a);
  pool->Return(&b);
  EXPECT_FALSE(a.GetGameObject().ActiveSelf());
  Transform& again = pool->Rent();
  EXPECT_EQ(&again, &a);
  EXPECT_TRUE(a.GetGameObject().ActiveSelf());
  EXPECT_EQ(&pool->Rent(), &b);
}

TEST_F(PoolTest, AbsentOrDestroyedInstanceIsRefusedAndQueueUnchanged) {
  Transform& a = pool->Rent();
  // Held through a Ref because the object is destroyed before the second Return; a plain reference
  // would dangle by then, while the Ref lets Return see that the instance is gone.
  Ref<Transform> b(&pool->Rent());
  pool->Return(&a);
  EXPECT_THROW(pool->Return(nullptr), ArgumentNullException);
  world.Destroy(&b->GetGameObject());
  world.Tick();
  EXPECT_THROW(pool->Return(b), ArgumentNullException);
  // Both refused calls left the queue with only a in it, so a is the next one out.
  EXPECT_EQ(&pool->Rent(), &a);
}

class LaunchAndRelayTest : public WorldTest {
 protected:
  // The events are static and outlive the test, while the callbacks capture its local variables by
  // reference; a callback left behind would write to a dead vector at the next notification.
  void TearDown() override {
    ApplicationHandler::ApplicationPause.RemoveAllListeners();
    ApplicationHandler::ApplicationFocus.RemoveAllListeners();
    ApplicationHandler::ApplicationQuit.RemoveAllListeners();
  }
};

class SettingsProbe : public MonoBehaviour {
 public:
  // Static, so the test can read the value without looking up the component.
  static inline int seenAtCreation = 0;
  static void Reflect(TypeBuilder<SettingsProbe>& t) { t.Base<MonoBehaviour>(); }
  void Awake() override { seenAtCreation = Application::TargetFrameRate(); }
};

TEST_F(LaunchAndRelayTest, LaunchSettingsApplyOnceAfterTheFirstSceneLoaded) {
  RegisterType<SettingsProbe>("SettingsProbe");
  SetBuildList({R"({"objects": [{"name": "P", "components": [{"type": "SettingsProbe"}]}]})", R"({"objects": []})"});
  EXPECT_EQ(Application::TargetFrameRate(), -1);
  world.LoadSceneImmediate(0);
  EXPECT_EQ(SettingsProbe::seenAtCreation, -1);  // the scene's creation calls come first
  EXPECT_EQ(Application::TargetFrameRate(), 60);
  EXPECT_EQ(QualitySettings::VSyncCount(), 0);
  EXPECT_FALSE(Input::MultiTouchEnabled());
  // A value other than 60 makes it visible if the next scene load applied the settings again.
  Application::SetTargetFrameRate(30);
  world.LoadScene(1);
  world.Tick();
  EXPECT_EQ(Application::TargetFrameRate(), 30);  // not applied again
}

TEST_F(LaunchAndRelayTest, RelayPassesEachNotificationToEveryCallbackInOrderOncePerRelay) {
  std::vector<std::string> heard;
  world.SendApplicationPause(true);  // no relay, no callback: nothing happens
  LoadScene(R"({"objects": [{"name": "R1", "components": [{"type": "ApplicationHandler"}]},
                            {"name": "R2", "components": [{"type": "ApplicationHandler"}]}]})");
  world.SendApplicationFocus(true);  // relays without callbacks skip
  ApplicationHandler::ApplicationPause.AddListener([&](bool p) { heard.push_back("a" + std::to_string(p)); });
  ApplicationHandler::ApplicationPause.AddListener([&](bool p) { heard.push_back("b" + std::to_string(p)); });
  ApplicationHandler::ApplicationFocus.AddListener([&](bool f) { heard.push_back("f" + std::to_string(f)); });
  ApplicationHandler::ApplicationQuit.AddListener([&] { heard.push_back("quit"); });
  world.SendApplicationPause(true);
  world.SendApplicationFocus(false);
  world.SendApplicationQuit();
  // The relays share the static callbacks, so two relays and two pause callbacks give four
  // entries: a1 and b1 from one relay, then the same pair from the other.
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b1", "a1", "b1", "f0", "f0", "quit", "quit"}));
  // The relay survives scene loads.
  EXPECT_EQ(&Find("R1").GetScene(), &world.KeepAliveScene());
}

TEST(RecordsTest, SceneObjectConversionsAndAlphabet) {
  SceneObject named = std::string("Board");
  const std::string back = named;
  EXPECT_EQ(back, "Board");
  // The cast selects the conversion from a C string; a null pointer there gives an object with no
  // name at all.
  SceneObject none = static_cast<const char*>(nullptr);
  EXPECT_FALSE(none.SceneName().has_value());
  EXPECT_FALSE(SceneObject().SceneName().has_value());
  EXPECT_FALSE(SceneObject(std::optional<std::string>()).SceneName().has_value());
  EXPECT_EQ(Constants::Alphabet.size(), 26u);
  EXPECT_EQ(Constants::Alphabet.front(), u'A');
  EXPECT_EQ(Constants::Alphabet.back(), u'Z');
}

}  // namespace
