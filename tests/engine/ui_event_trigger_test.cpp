/*
 * Taps on a cube through the input module and checks which trigger callbacks run, and in what
 * order. Callbacks bound in the scene text and callbacks added in code both append to one shared
 * list, which the tests compare whole, so a missing, extra or misplaced call shows up. A tap is
 * queued first and then handled by a single frame, so entries that must answer it have to be in
 * place before that frame dispatches it.
 */
#include <gtest/gtest.h>

#include "engine/core/statics.h"
#include "engine/input/input.h"
#include "engine/ui_toolkit/event_trigger.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Shared by components the scene loader creates and by lambdas that capture nothing, so it cannot
// be a fixture member. It outlives each test, which is why SetUp clears it.
std::vector<std::string> marks;

class Marker : public MonoBehaviour {
 public:
  // The scene's listeners find the method through this string, so it must match their "method"
  // field.
  static void Reflect(TypeBuilder<Marker>& t) { t.Base<MonoBehaviour>().Method<&Marker::Mark>("Mark"); }
  void Mark(std::string what) { marks.push_back(what); }
};

// A 400 x 400 screen; the main camera looks along +Z at a unit cube on the
// screen's centre, whose trigger has scene-bound entries.
class EventTrigger3D : public WorldTest {
 protected:
  EventTrigger* trigger = nullptr;
  void SetUp() override {
    // Must come before LoadScene, whose text names the type.
    RegisterType<Marker>("Marker");
    marks.clear();
    world.Settings().screenWidth = 400;
    world.Settings().screenHeight = 400;
    LoadScene(R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Camera", "tag": "MainCamera", "position": [0, 0, -10],
       "components": [{"type": "Camera", "orthographic": true}, {"type": "PhysicsRaycaster"}]},
      {"name": "Cube", "components": [{"type": "BoxCollider"}, {"type": "Marker"}, {"type": "EventTrigger", "entries": [
        {"eventID": "PointerClick", "callback": {"listeners": [
          {"target": {"ref": "Cube", "component": "Marker"}, "method": "Mark", "args": ["click from the scene"]}]}},
        {"eventID": "PointerDown", "callback": {"listeners": [
          {"target": {"ref": "Cube", "component": "Marker"}, "method": "Mark", "args": ["down"]}]}}]}]}]})");
    trigger = Find("Cube").GetComponent<EventTrigger>();
    // As a game does when it starts: an entry appended in code.
    EventTrigger::Entry entry;
    // The scene gave entries 0 (click) and 1 (down), so this one becomes entry 2, the index a
    // later test relies on.
    entry.eventID = EventTriggerType::PointerClick;
    entry.callback.AddListener([](BaseEventData*) { marks.push_back("click from code"); });
    trigger->entries.push_back(entry);
  }
  // Queues press, move and release before the one Tick, so the whole tap falls in a single frame.
  // A release point unlike the press point drags off the target.
  void Tap(Vector2 press, Vector2 release) {
    auto& input = world.GetModule<InputModule>();
    input.InjectPress(press);
    input.InjectMove(release);
    input.InjectRelease();
    world.Tick();
  }
};

TEST_F(EventTrigger3D, TapOnTheColliderRunsClickEntriesInListOrder) {
  Tap({200, 200}, {200, 200});
  // "down" leads although its entry stands second in the list: the press is dispatched before the
  // click.
  EXPECT_EQ(marks, (std::vector<std::string>{"down", "click from the scene", "click from code"}));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(EventTrigger3D, NoClickOffTheColliderOrWhenReleasedOffIt) {
  Tap({20, 20}, {20, 20});  // the cube spans about 180..220 on this screen
  EXPECT_EQ(marks, std::vector<std::string>{});
  // The press hits the cube and gives "down"; the release misses it, so no click follows.
  Tap({200, 200}, {20, 20});
  EXPECT_EQ(marks, std::vector<std::string>{"down"});
}

TEST_F(EventTrigger3D, EntryAppendedDuringAClickRunsFromTheNextOne) {
  // The listener grows the very list being dispatched, which may move its storage.
  trigger->entries[2].callback.AddListener([this](BaseEventData*) {
    EventTrigger::Entry late;
    late.callback.AddListener([](BaseEventData*) { marks.push_back("late"); });
    trigger->entries.push_back(late);
  });
  Tap({200, 200}, {200, 200});
  EXPECT_EQ(marks, (std::vector<std::string>{"down", "click from the scene", "click from code"}));
  marks.clear();
  // This tap appends a second late entry as well, yet one "late" is expected: an entry waits for
  // the click after the one that added it.
  Tap({200, 200}, {200, 200});
  EXPECT_EQ(marks, (std::vector<std::string>{"down", "click from the scene", "click from code", "late"}));
}

// Notes its Start and its first per-frame call, with the frame number.
class FrameMarker : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<FrameMarker>& t) { t.Base<MonoBehaviour>(); }
  void Start() override { marks.push_back("spawned Start " + std::to_string(Time::FrameCount())); }
  void Update() override {
    if (!updated) marks.push_back("spawned Update " + std::to_string(Time::FrameCount()));
    updated = true;
  }
  bool updated = false;
};

// Sets up its click entry when it starts, as a game manager does; the click
// adds a component.
class StartRegistrar : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<StartRegistrar>& t) { t.Base<MonoBehaviour>(); }
  void Start() override {
    marks.push_back("Start");
    EventTrigger::Entry entry;
    entry.eventID = EventTriggerType::PointerClick;
    // Adding a component from inside the dispatch tests that it still gets its Start and Update in
    // the same frame.
    entry.callback.AddListener([this](BaseEventData*) {
      marks.push_back("click from Start");
      GetGameObject().AddComponent<FrameMarker>();
    });
    GetComponent<EventTrigger>()->entries.push_back(entry);
  }
};

TEST_F(EventTrigger3D, ATapBeforeTheFirstFrameReachesWhatStartSetUpAndWhatItMakesStartsThatFrame) {
  RegisterType<FrameMarker>("FrameMarker");
  RegisterType<StartRegistrar>("StartRegistrar");
  Find("Cube").AddComponent<StartRegistrar>();
  Tap({200, 200}, {200, 200});  // queued before the first frame, which it runs
  // Start comes first, so its entry exists when the queued click arrives and runs as the last of
  // the click entries.
  EXPECT_EQ(marks, (std::vector<std::string>{"Start", "down", "click from the scene", "click from code",
                                             "click from Start", "spawned Start 1", "spawned Update 1"}));
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
