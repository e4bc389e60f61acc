/*
 * Places one control at a time on a fresh canvas, taps it through the injected pointer, and
 * compares the clips played and the change events raised with what is expected. Played sounds
 * accumulate across placements, so each check counts from a position noted just before its taps.
 * Recorded events accumulate too and are cleared before each round.
 */
#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "engine/core/game_object.h"
#include "engine/ui_toolkit/canvas_group.h"
#include "engine/ui_toolkit/event_system.h"
#include "ui/multifunctional_check_box.h"
#include "ui/multifunctional_toggle.h"

using namespace engine;

namespace {

class CheckBoxToggleTest : public ui_testing::ControlsTest {
 protected:
  // Each call replaces the canvas and event system, so a reference from an earlier call must not
  // be used afterwards. The listener is attached before the first tick, so a change event raised
  // while the control starts would be recorded as well.
  template <class T>
  T& Place(const std::string& type, bool isOn, bool interactable = true) {
    LoadCanvas(R"(, {"name": "Control", "parent": "Canvas", "rect": {"sizeDelta": [40, 40]},
                   "components": [{"type": "Image"}, {"type": ")" +
               type + R"(", "isOn": )" + (isOn ? "true" : "false") + R"(, "interactable": )" +
               (interactable ? "true" : "false") + "}]}");
    T& control = *Find("Canvas/Control").GetComponent<T>();
    control.onValueChanged.AddListener([this](bool on) { events.push_back(on); });
    world.Tick();
    return control;
  }
  std::vector<bool> events;
};

TEST_F(CheckBoxToggleTest, ComponentMenuPathsAndTheCheckBoxsCanvasGroup) {
  EXPECT_EQ(Registry::Instance().Find("MultifunctionalCheckBox")->componentMenu, "UI/Multifunctional CheckBox");
  EXPECT_EQ(Registry::Instance().Find("MultifunctionalToggle")->componentMenu, "UI/Multifunctional Toggle");
  GameObject& box = world.CreateGameObject("Box");
  // Only the check box is added here, so the CanvasGroup found next must have come with it.
  box.AddComponent<MultifunctionalCheckBox>();
  EXPECT_NE(box.GetComponent<CanvasGroup>(), nullptr);
}

// Both starting values are tried, since a click that forced the box on or off would go unnoticed
// from one of them.
TEST_F(CheckBoxToggleTest, ACheckBoxClickOnlySoundsItsValueChangesThroughSubmit) {
  for (bool isOn : {false, true}) {
    SCOPED_TRACE(isOn);
    events.clear();
    auto& box = Place<MultifunctionalCheckBox>("MultifunctionalCheckBox", isOn);
    box.EnableSound = true;
    box.ClickedAudio = &Clip("tick");
    const std::size_t before = AudioModule::Plays().size();
    Tap();
    Tap();
    EXPECT_EQ(Sounds(before), (std::vector<std::string>{"tick", "tick"}));
    EXPECT_EQ(box.GetIsOn(), isOn);
    EXPECT_TRUE(events.empty());
    // The press selected it; a submit is one of the paths that do change it.
    ASSERT_TRUE(EventSystem::Current()->Submit());
    EXPECT_EQ(box.GetIsOn(), !isOn);
  }
  // The clip is set but EnableSound is left at its default, which must therefore be off.
  auto& silent = Place<MultifunctionalCheckBox>("MultifunctionalCheckBox", false);
  silent.ClickedAudio = &Clip("tick");
  const std::size_t before = AudioModule::Plays().size();
  Tap();
  EXPECT_TRUE(Sounds(before).empty()) << "sound not enabled";
}

// An off toggle plays the on clip and falls back to the off clip if there is none. An on toggle
// plays the off clip with no fallback. With only the on clip, two taps therefore give "on" and
// then silence; with only the off clip, they give "off" twice.
TEST_F(CheckBoxToggleTest, ToggleSoundFollowsItsValueBeforeTheClick) {
  enum Clips { Both, OffOnly, OnOnly, None, OnDestroyed };
  struct Case {
    const char* name;
    Clips clips;
    bool enableSound, interactable;
    std::vector<std::string> sounds;  // over two taps on a toggle that starts off
    std::vector<bool> events;
  } cases[] = {
      {"both clips", Both, true, true, {"on", "off"}, {true, false}},
      {"only the off clip", OffOnly, true, true, {"off", "off"}, {true, false}},
      {"only the on clip", OnOnly, true, true, {"on"}, {true, false}},
      {"no clips", None, true, true, {}, {true, false}},
      {"a destroyed on clip", OnDestroyed, true, true, {"off", "off"}, {true, false}},
      {"sound off", Both, false, true, {}, {true, false}},
      {"not interactable", Both, true, false, {"on", "on"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    events.clear();
    auto& toggle = Place<MultifunctionalToggle>("MultifunctionalToggle", false, c.interactable);
    toggle.EnableSound = c.enableSound;
    if (c.clips == Both || c.clips == OnOnly || c.clips == OnDestroyed) toggle.OnSoundClip = &Clip("on");
    if (c.clips == Both || c.clips == OffOnly || c.clips == OnDestroyed) toggle.OffSoundClip = &Clip("off");
    // The toggle's reference is not cleared, only its clip destroyed. The tick lets the
    // destruction take effect before the taps, and the clip must then count as missing.
    if (c.clips == OnDestroyed) {
      world.Destroy(toggle.OnSoundClip.Get());
      world.Tick();
    }
    const std::size_t before = AudioModule::Plays().size();
    Tap();
    // A toggle that is not interactable stays off, so both taps see the same value and play "on"
    // twice without an event.
    EXPECT_EQ(toggle.GetIsOn(), c.interactable);
    Tap();
    EXPECT_FALSE(toggle.GetIsOn());
    EXPECT_EQ(Sounds(before), c.sounds);
    EXPECT_EQ(events, c.events);
  }
}

}  // namespace
