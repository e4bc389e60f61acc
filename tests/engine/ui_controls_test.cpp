/*
 * Drives buttons, toggles and event systems through the same path as real input. A test loads a
 * small scene from JSON, attaches listeners, runs a frame, injects a press and release, and runs
 * the frame that delivers them to whatever lies under the pointer. The results are read from
 * listener calls, handler counters and the controls' state. The controls' positions in the JSON
 * and the tapped points belong together, so changing the screen size or a rect means changing the
 * points too.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/input/input.h"
#include "engine/ui_toolkit/button.h"
#include "engine/ui_toolkit/canvas_group.h"
#include "engine/ui_toolkit/event_system.h"
#include "engine/ui_toolkit/toggle.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Counts the pointer handlers before passing each event on to Button. A handler that ran but was
// ignored by the base can thus be told from one that was never called.
class RecordingButton : public Button {
 public:
  static void Reflect(TypeBuilder<RecordingButton>& t) { t.Base<Button>(); }
  int downs = 0, ups = 0, clickCalls = 0;
  void OnPointerDown(PointerEventData& e) override {
    ++downs;
    Button::OnPointerDown(e);
  }
  void OnPointerUp(PointerEventData& e) override {
    ++ups;
    Button::OnPointerUp(e);
  }
  void OnPointerClick(PointerEventData& e) override {
    ++clickCalls;
    Button::OnPointerClick(e);
  }
};

// A 300 x 100 overlay canvas: Panel (with a canvas group) holds the button
// (centre 150, 50) and a plain image beside it (centre 250, 50).
class UiControls : public WorldTest {
 protected:
  // The scenes name the component by this string, so it has to be registered before any of them is
  // loaded.
  UiControls() { RegisterType<RecordingButton>("RecordingButton"); }
  // The controls are spliced into the object list right after the panel, so a non-empty string
  // must begin with a comma. The screen size is set before loading, and the panel stretches over
  // the whole canvas, so an anchored position of 0, 0 is the point 150, 50.
  void Load(const std::string& controls) {
    world.Settings().screenWidth = 300;
    world.Settings().screenHeight = 100;
    LoadScene(R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}]},
      {"name": "Panel", "parent": "Canvas", "rect": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       "components": [{"type": "CanvasGroup"}]})" +
              controls + "]}");
  }
  // Queues the whole gesture and then runs a single frame, so press, optional move and release are
  // all handled within that frame. Without a release point the pointer is let go where it was
  // pressed.
  void Tap(Vector2 press, std::optional<Vector2> release = std::nullopt) {
    auto& input = world.GetModule<InputModule>();
    input.InjectPress(press);
    if (release) input.InjectMove(*release);
    input.InjectRelease();
    world.Tick();
  }
};

struct ButtonCase {
  const char* name;
  std::function<void(GameObject& button, CanvasGroup& group)> setup;
  std::optional<Vector2> releaseAt;
  // Clicks counts calls of the onClick listener, clickCalls those of the OnPointerClick handler.
  // They differ when the button isn't interactable: the handler runs once, the listener doesn't.
  int clicks, clickCalls, downs, ups;
};

TEST_F(UiControls, ButtonClicksOnlyWhenActiveAndInteractable) {
  const std::vector<ButtonCase> cases = {
      {"plain", [](GameObject&, CanvasGroup&) {}, {}, 1, 1, 1, 1},
      {"released on the button after moving", [](GameObject&, CanvasGroup&) {}, Vector2(120, 60), 1, 1, 1, 1},
      // Not interactable: the handlers still run, the base ignores the click.
      {"not interactable",
       [](GameObject& b, CanvasGroup&) { b.GetComponent<Button>()->SetInteractable(false); },
       {},
       0,
       1,
       1,
       1},
      {"group not interactable", [](GameObject&, CanvasGroup& g) { g.interactable = false; }, {}, 0, 1, 1, 1},
      {"group ignored as disabled",
       [](GameObject&, CanvasGroup& g) { g.interactable = false, g.SetEnabled(false); },
       {},
       1,
       1,
       1,
       1},
      {"button disabled",
       [](GameObject& b, CanvasGroup&) { b.GetComponent<Button>()->SetEnabled(false); },
       {},
       0,
       0,
       0,
       0},
      {"object inactive", [](GameObject& b, CanvasGroup&) { b.SetActive(false); }, {}, 0, 0, 0, 0},
      {"group lets raycasts through", [](GameObject&, CanvasGroup& g) { g.blocksRaycasts = false; }, {}, 0, 0, 0, 0},
      // The up goes to the pressed button wherever the pointer is; no click.
      {"released beside it", [](GameObject&, CanvasGroup&) {}, Vector2(250, 50), 0, 0, 1, 1},
  };
  // The button covers x 110 to 190 and y 10 to 90. A release at 120, 60 is therefore still on it
  // and clicks, while one at 250, 50 is over the image beside it.
  for (const ButtonCase& c : cases) {
    Load(R"(,
      {"name": "Button", "parent": "Canvas/Panel", "rect": {"sizeDelta": [80, 80]},
       "components": [{"type": "Image"}, {"type": "RecordingButton"}]},
      {"name": "Beside", "parent": "Canvas/Panel", "rect": {"anchoredPosition": [100, 0], "sizeDelta": [80, 80]},
       "components": [{"type": "Image"}]})");
    GameObject& go = Find("Canvas/Panel/Button");
    auto& button = *go.GetComponent<RecordingButton>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });
    // Applied after the listener is attached and before a full frame, so the tap meets controls
    // that have already been through a frame in their changed state.
    c.setup(go, *Find("Canvas/Panel").GetComponent<CanvasGroup>());
    world.Tick();
    Tap({150, 50}, c.releaseAt);
    EXPECT_EQ(clicks, c.clicks) << c.name;
    EXPECT_EQ(button.clickCalls, c.clickCalls) << c.name;
    EXPECT_EQ(button.downs, c.downs) << c.name;
    EXPECT_EQ(button.ups, c.ups) << c.name;
    EXPECT_TRUE(log.Errors().empty()) << c.name;
    // The next case loads objects with the same names, so these must be gone at once; Destroy
    // would keep them until the end of a frame. It also removes the button before the counter its
    // listener refers to goes out of scope.
    world.DestroyImmediate(Find("Canvas"));
    world.DestroyImmediate(Find("EventSystem"));
  }
}

struct ToggleCase {
  const char* name;
  bool grouped, allowSwitchOff;
  std::array<bool, 3> initial;
  std::array<bool, 3> interactable;
  // After loading and the first frame.
  std::array<bool, 3> loaded;
  // Index of the toggle to tap, 0 to 2 for A to C.
  int tap;
  std::array<bool, 3> after;
  // Changes caused by the tap alone, in order, as name:state.
  std::vector<std::string> events;
};

// Without allowSwitchOff a group keeps exactly one toggle on: it turns one on if none is, keeps
// the last of several, and ignores a tap on the one that is on. When the choice moves, the old
// toggle reports off before the new one reports on, hence A:0 before B:1. A toggle outside a group
// flips on its own.
TEST_F(UiControls, ToggleGroupRules) {
  const std::vector<ToggleCase> cases = {
      {"another goes on", true, false, {1, 0, 0}, {1, 1, 1}, {1, 0, 0}, 1, {0, 1, 0}, {"A:0", "B:1"}},
      {"the one on stays on", true, false, {1, 0, 0}, {1, 1, 1}, {1, 0, 0}, 0, {1, 0, 0}, {}},
      {"switch-off allowed", true, true, {1, 0, 0}, {1, 1, 1}, {1, 0, 0}, 0, {0, 0, 0}, {"A:0"}},
      {"none on: the first goes on", true, false, {0, 0, 0}, {1, 1, 1}, {1, 0, 0}, 2, {0, 0, 1}, {"A:0", "C:1"}},
      {"none on, switch-off allowed", true, true, {0, 0, 0}, {1, 1, 1}, {0, 0, 0}, 2, {0, 0, 1}, {"C:1"}},
      {"two on: the last enabled wins", true, false, {1, 1, 0}, {1, 1, 1}, {0, 1, 0}, 1, {0, 1, 0}, {}},
      {"not interactable", true, false, {0, 1, 0}, {0, 1, 1}, {0, 1, 0}, 0, {0, 1, 0}, {}},
      {"no group", false, false, {1, 0, 1}, {1, 1, 1}, {1, 0, 1}, 0, {0, 0, 1}, {"A:0"}},
  };
  const char* names[] = {"A", "B", "C"};
  for (const ToggleCase& c : cases) {
    // The group object is present in every case; only the "group" reference on the toggles decides
    // whether they obey it.
    std::string objects = R"(, {"name": "Group", "parent": "Canvas", "components": [{"type": "ToggleGroup",
                             "allowSwitchOff": )" +
                          std::string(c.allowSwitchOff ? "true" : "false") + "}]}";
    // Offsets of -100, 0 and 100 from the panel's centre put the toggles at x 50, 150 and 250, the
    // points that the tap below computes as 50 + 100 * tap.
    for (int i = 0; i < 3; ++i)
      objects += std::string(R"(, {"name": ")") + names[i] +
                 R"(", "parent": "Canvas/Panel", "rect": {"anchoredPosition": [)" + std::to_string(100 * i - 100) +
                 R"(, 0], "sizeDelta": [80, 80]}, "components": [{"type": "Image"},
                 {"type": "Toggle", "isOn": )" +
                 (c.initial[i] ? "true" : "false") + R"(, "interactable": )" + (c.interactable[i] ? "true" : "false") +
                 (c.grouped ? R"(, "group": {"ref": "Canvas/Group", "component": "ToggleGroup"})" : "") + "}]}";
    Load(objects);
    std::vector<std::string> events;
    Toggle* toggles[3];
    for (int i = 0; i < 3; ++i) {
      toggles[i] = Find(std::string("Canvas/Panel/") + names[i]).GetComponent<Toggle>();
      // The name is copied into the listener because the loop index has moved on by the time it is
      // called.
      toggles[i]->onValueChanged.AddListener(
          [&events, n = names[i]](bool on) { events.push_back(std::string(n) + ":" + (on ? "1" : "0")); });
    }
    world.Tick();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(toggles[i]->GetIsOn(), c.loaded[i]) << c.name << ", loaded, " << names[i];
    // The group may already have switched toggles in the first frame, as when none or two start
    // on. Those events are dropped here.
    events.clear();
    Tap({50.0f + 100 * c.tap, 50});
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(toggles[i]->GetIsOn(), c.after[i]) << c.name << ", after the tap, " << names[i];
    EXPECT_EQ(events, c.events) << c.name;
    world.DestroyImmediate(Find("Canvas"));
    world.DestroyImmediate(Find("EventSystem"));
  }
}

// Submit acts on the selected object and returns whether there was one to act on. The tap both
// switches the toggle on and selects it, so the Submit after it switches it off again.
TEST_F(UiControls, SubmitFlipsTheToggleThatAPressSelected) {
  Load(R"(, {"name": "T", "parent": "Canvas/Panel", "rect": {"sizeDelta": [80, 80]},
            "components": [{"type": "Image"}, {"type": "Toggle"}]})");
  auto& toggle = *Find("Canvas/Panel/T").GetComponent<Toggle>();
  EventSystem& es = *EventSystem::Current();
  EXPECT_FALSE(es.Submit()) << "nothing is selected yet";
  Tap({150, 50});
  EXPECT_TRUE(toggle.GetIsOn());
  EXPECT_TRUE(es.Submit());
  EXPECT_FALSE(toggle.GetIsOn());
  // The toggle starts at x 110 and the panel has no graphic, so nothing is hit at 10, 10. The
  // toggle's state must stay as it was.
  Tap({10, 10});  // a press on nothing drops the selection
  EXPECT_FALSE(es.Submit());
  EXPECT_FALSE(toggle.GetIsOn());
}

// The current event system is the first live one in hierarchy order,
// whatever order they were enabled in, and follows enabling, activation,
// destruction and scene loads.
TEST_F(UiControls, CurrentEventSystemFollowsTheLiveOnesInHierarchyOrder) {
  LoadScene(R"({"objects": [
    {"name": "First", "components": [{"type": "EventSystem"}]},
    {"name": "Second", "components": [{"type": "EventSystem"}]}]})");
  // These pointers are also compared after the object is switched off, when the test still needs
  // to name it.
  auto* first = Find("First").GetComponent<EventSystem>();
  auto* second = Find("Second").GetComponent<EventSystem>();
  EXPECT_EQ(EventSystem::Current(), first);
  first->SetEnabled(false);
  EXPECT_EQ(EventSystem::Current(), second);
  first->SetEnabled(true);
  EXPECT_EQ(EventSystem::Current(), first) << "enabled last, yet first in the hierarchy";
  Find("First").SetActive(false);
  EXPECT_EQ(EventSystem::Current(), second);
  // Active again, so that the destruction below removes the current event system and not one that
  // was already passed over.
  Find("First").SetActive(true);
  world.Destroy(&Find("First"));
  EXPECT_EQ(EventSystem::Current(), first) << "a destroyed object stays until the end of the frame";
  world.Tick();
  EXPECT_EQ(EventSystem::Current(), second);
  // The only one left is switched off, and with no live event system the current one is null.
  second->SetEnabled(false);
  EXPECT_EQ(EventSystem::Current(), nullptr);

  // A scene load takes the old scene's event systems away with it.
  second->SetEnabled(true);
  SetBuildList({R"({"objects": [{"name": "Next", "components": [{"type": "EventSystem"}]}]})"});
  world.LoadScene(0);
  // The result is read after a frame has run, not straight after the load call.
  world.Tick();
  EXPECT_EQ(EventSystem::Current(), Find("Next").GetComponent<EventSystem>());
}

}  // namespace
