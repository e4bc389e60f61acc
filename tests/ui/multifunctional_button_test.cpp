/*
 * Runs a button in a small scene and checks its pulse, press, pop-up, loading, sound and text
 * behaviour by reading local scales, rotations and recorded sounds. Time is counted in frames of a
 * sixtieth of a second, so 12 frames make 0.2 s and the frame counts in the tests stand for the
 * durations of the animations. If a duration changes, those counts must change with it. ButtonTest
 * supplies the scene and the click counter, while the shared fixture supplies the world and the
 * pointer.
 */
#include "ui/multifunctional_button.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"
#include "engine/core/game_object.h"
#include "engine/ui_toolkit/canvas_group.h"

using namespace engine;

namespace {

constexpr float kTol = 1e-4f;

// A button of default scale (2, 2, 2) at the canvas centre, with a spinner
// child turned 30 degrees and a label.
class ButtonTest : public ui_testing::ControlsTest {
 protected:
  // The text in `fields` is spliced in straight after the TextMesh value, so it must be empty or
  // begin with a comma. The children have raycastTarget off, which leaves the pointer to the
  // button itself. Scale() reads button_, so it needs a Load first. The click counter is not reset
  // here, and a test that loads several times must clear it.
  MultifunctionalButton& Load(const std::string& fields = "") {
    LoadCanvas(R"(,
      {"name": "Button", "parent": "Canvas", "rect": {"sizeDelta": [40, 40]}, "scale": [2, 2, 2],
       "components": [{"type": "MultifunctionalButton",
                       "LoadingImage": {"ref": "Canvas/Button/Spinner", "component": "Image"},
                       "TextMesh": {"ref": "Canvas/Button/Label", "component": "TextLabel"})" +
               fields + R"(}]},
      {"name": "Spinner", "parent": "Canvas/Button", "active": false, "rotation": [0, 0, 30], "rect": {},
       "components": [{"type": "Image", "raycastTarget": false}]},
      {"name": "Label", "parent": "Canvas/Button", "rect": {},
       "components": [{"type": "TextLabel", "text": "PLAY", "raycastTarget": false}]})");
    button_ = Find("Canvas/Button").GetComponent<MultifunctionalButton>();
    button_->onClick.AddListener([this] { ++clicks; });
    return *button_;
  }
  float Scale() const { return button_->GetTransform().GetLocalScale().x; }
  float SpinnerZ() { return Find("Canvas/Button/Spinner").GetTransform().GetLocalEulerAngles().z; }

  int clicks = 0;

 private:
  MultifunctionalButton* button_ = nullptr;
};

TEST_F(ButtonTest, ComesWithACanvasGroupAndAnImageAndIsOfferedInTheComponentMenu) {
  GameObject& go = world.CreateGameObject("B");
  go.AddComponent<MultifunctionalButton>();
  EXPECT_NE(go.GetComponent<CanvasGroup>(), nullptr);
  EXPECT_NE(go.GetComponent<Image>(), nullptr);
  EXPECT_EQ(Registry::Instance().Find("MultifunctionalButton")->componentMenu, "UI/Multifunctional Button");
  EXPECT_EQ(Registry::Instance().Find("Button")->componentMenu, "") << "a menu path is not inherited";
}

// The keys are symmetric about each peak: frame 9 lies halfway from 1.8 to 2.1, and frame 30
// halfway back from 2.1 at frame 18 to 1.8 at frame 42. Frames 51 and 60 repeat frames 9 and 18,
// shifted by the 42 frames of one pulse.
TEST_F(ButtonTest, PulseRunsFromTheDefaultScaleAndLoopsWithRestart) {
  Load(R"(, "EnableAutoScaleAnimation": true)");
  // (frames since load, scale): the first frame jumps to 0.9 x 2 and grows;
  // 1.05 x 2 at 0.3 s, 0.9 x 2 at 0.7 s, then the next pulse.
  const std::pair<int, float> keys[] = {{9, 1.95f}, {18, 2.1f}, {30, 1.95f}, {42, 1.8f}, {51, 1.95f}, {60, 2.1f}};
  int frame = 0;
  for (auto [at, scale] : keys) {
    // Key frames are absolute, so only the difference from the last one is run, such as 9 more
    // frames from 9 to 18.
    world.RunFrames(at - frame);
    frame = at;
    EXPECT_NEAR(Scale(), scale, 1e-3f) << "frame " << at;
  }
}

TEST_F(ButtonTest, StopAnimationRewindsThePulseToTheScaleFromBeforeItAndPausesIt) {
  Load(R"(, "EnableAutoScaleAnimation": true)");
  // Frame 50 is 8 frames into the second pulse, where the scale is below 1.95, so reading exactly
  // 2 afterwards proves a rewind and not a lucky moment.
  world.RunFrames(50);
  MultifunctionalButton& b = *Find("Canvas/Button").GetComponent<MultifunctionalButton>();
  b.StopAnimation();
  EXPECT_EQ(b.GetTransform().GetLocalScale(), Vector3(2, 2, 2));
  world.RunFrames(30);
  EXPECT_EQ(b.GetTransform().GetLocalScale(), Vector3(2, 2, 2));

  // Without a pulse there is nothing to stop.
  MultifunctionalButton& plain = Load();
  world.Tick();
  plain.StopAnimation();
  EXPECT_EQ(plain.GetTransform().GetLocalScale(), Vector3(2, 2, 2));
}

// The pressed scale is 0.88 of the default: 0.88 x 2 = 1.76. After the press frame and 10 more the
// tween is still short of it, and the twelfth frame lands on it. The release is timed the same
// way.
TEST_F(ButtonTest, PressShrinksToItsMultipleOfTheDefaultScaleAndReleaseReturns) {
  Load(R"(, "EnablePressedAnimation": true)");
  world.Tick();
  Press();  // the press frame counts: 12 frames make 0.2 s
  world.RunFrames(10);
  EXPECT_GT(Scale(), 1.76f + kTol);
  world.Tick();
  EXPECT_NEAR(Scale(), 1.76f, kTol);
  world.RunFrames(20);
  EXPECT_NEAR(Scale(), 1.76f, kTol);
  Release();
  world.RunFrames(10);
  EXPECT_LT(Scale(), 2 - kTol);
  world.Tick();
  EXPECT_NEAR(Scale(), 2, kTol);
  EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, PressKillsTheTransformsOwnTweensButNotThePulseOrPopUp) {
  MultifunctionalButton& b = Load(R"(, "EnablePressedAnimation": true, "EnableAutoScaleAnimation": true)");
  world.Tick();
  Press();
  world.RunFrames(11);
  // The press tween is younger than the pulse, so its value is the one left.
  EXPECT_NEAR(Scale(), 1.76f, kTol);
  // This tween lasts 5 s, so it could not have ended by itself before the release, and finding it
  // inactive means it was killed.
  Tween own = DoLocalMove(b.GetTransform(), {10, 0, 0}, 5);
  b.PlayPopUpAnimation(0.5f);
  Release();
  EXPECT_FALSE(own.IsActive());
  // The release frame and 29 more use up the 0.5 s delay of the pop-up, and the last 12 are its
  // 0.2 s of growth.
  world.RunFrames(29 + 12);
  EXPECT_NEAR(Scale(), 1, kTol) << "the pop-up ran to its end";
  world.RunFrames(1);
  EXPECT_GE(Scale(), 1.8f - kTol) << "and the pulse writes again";
  EXPECT_LE(Scale(), 2.1f + kTol);
}

// With a delay of 0.5 s the scale stays at zero through frame 30, and the growth ends on frame 42.
// The highest value is tracked in between because the overshoot is gone again by the last frame.
TEST_F(ButtonTest, PopUpStaysInvisibleForItsDelayThenOvershootsToUnitScale) {
  MultifunctionalButton& b = Load();
  world.Tick();
  b.PlayPopUpAnimation(0.5f);
  float highest = 0;
  for (int frame = 1; frame <= 42; ++frame) {
    world.Tick();
    if (frame <= 30) {
      ASSERT_NEAR(Scale(), 0, 1e-4f) << "frame " << frame;
    } else {
      highest = std::max(highest, Scale());
    }
  }
  EXPECT_EQ(b.GetTransform().GetLocalScale(), Vector3(1, 1, 1)) << "unit scale, not the default (2, 2, 2)";
  EXPECT_GT(highest, 1.05f) << "OutBack overshoots";

  // A second call kills the first pop-up: only the new delay counts.
  b.PlayPopUpAnimation(1);
  world.RunFrames(20);
  b.PlayPopUpAnimation(1);
  // Had the first pop-up survived, it would be 70 frames old here, past its delay of 60, and the
  // scale would no longer be zero. The second one ends at 60 + 12 = 72 frames, which the 22 frames
  // below complete.
  world.RunFrames(50);
  EXPECT_EQ(b.GetTransform().GetLocalScale(), Vector3(0, 0, 0));
  world.RunFrames(22);
  EXPECT_EQ(b.GetTransform().GetLocalScale(), Vector3(1, 1, 1));
}

TEST_F(ButtonTest, LoadingStateSpinsOneFullTurnBackwardsPerDurationFromTheImagesRotation) {
  MultifunctionalButton& b = Load(R"(, "EnableAutoScaleAnimation": true)");
  world.RunFrames(20);
  b.SetLoadingState(true);
  EXPECT_TRUE(b.IsLoading);
  EXPECT_TRUE(Find("Canvas/Button/Spinner").ActiveSelf());
  EXPECT_FALSE(b.GetInteractable());
  EXPECT_EQ(b.GetTransform().GetLocalScale(), Vector3(2, 2, 2)) << "the pulse is rewound";
  // Every quarter second a quarter turn the negative way, through 360.
  const float expected[] = {300, 210, 120, 30, 300};
  for (float z : expected) {
    world.RunFrames(15);
    EXPECT_NEAR(SpinnerZ(), z, 0.01f);
  }
  EXPECT_EQ(b.GetTransform().GetLocalScale(), Vector3(2, 2, 2)) << "the pulse stays paused";

  b.SetLoadingState(false);
  EXPECT_FALSE(b.IsLoading);
  EXPECT_FALSE(Find("Canvas/Button/Spinner").ActiveSelf());
  EXPECT_TRUE(b.GetInteractable());
  EXPECT_NEAR(SpinnerZ(), 30, 0.01f) << "the spinner is rewound";
  world.RunFrames(30);
  EXPECT_EQ(b.GetTransform().GetLocalScale(), Vector3(2, 2, 2)) << "leaving does not restart the pulse";
}

TEST_F(ButtonTest, LoadingTwiceLeavesOneSpinnerFromTheRotationBeforeTheFirstCall) {
  MultifunctionalButton& b = Load();
  world.Tick();
  // With 15 frames in between, the spinner stands at 300 at the second call. Starting anew from
  // there would give 210 after the next 15 frames, so the expected 300 proves that the turn starts
  // from 30 again.
  for (int framesBetween : {0, 15}) {
    SCOPED_TRACE(framesBetween);
    b.SetLoadingState(true);
    world.RunFrames(framesBetween);
    b.SetLoadingState(true);
    world.RunFrames(15);
    EXPECT_NEAR(SpinnerZ(), 300, 0.01f);
    world.RunFrames(15);
    EXPECT_NEAR(SpinnerZ(), 210, 0.01f);
    b.SetLoadingState(false);
    EXPECT_NEAR(SpinnerZ(), 30, 0.01f);
  }
}

TEST_F(ButtonTest, ClickSoundsEvenWhenNotInteractableAndOnlyTheBaseIgnoresTheClick) {
  struct Case {
    const char* name;
    const char* fields;
    enum { None, Set, Destroyed } clip;
    bool loading, enabled;
    std::vector<std::string> sounds;
    int clicks;
  } cases[] = {
      {"plain", R"(, "EnableSound": true)", Case::Set, false, true, {"click"}, 1},
      {"loading", R"(, "EnableSound": true)", Case::Set, true, true, {"click"}, 0},
      {"disabled", R"(, "EnableSound": true)", Case::Set, false, false, {"click"}, 0},
      {"sound off", "", Case::Set, false, true, {}, 1},
      {"no clip", R"(, "EnableSound": true)", Case::None, false, true, {}, 1},
      {"a destroyed clip", R"(, "EnableSound": true)", Case::Destroyed, false, true, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one fixture, so the counter is cleared for each of them.
    clicks = 0;
    MultifunctionalButton& b = Load(c.fields);
    if (c.clip != Case::None) b.ClickedAudio = &Clip("click");
    if (c.clip == Case::Destroyed) world.Destroy(b.ClickedAudio.Get());
    world.Tick();
    if (c.loading) b.SetLoadingState(true);
    if (!c.enabled) b.SetButtonEnabled(false, false);
    // Sounds are compared from this count on, which keeps those of earlier cases out.
    const std::size_t before = AudioModule::Plays().size();
    Tap();
    EXPECT_EQ(Sounds(before), c.sounds);
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(ButtonTest, SetButtonEnabledSetsInteractableWhateverTheImageFlag) {
  MultifunctionalButton& b = Load();
  for (bool changeImage : {true, false}) {
    b.SetButtonEnabled(false, changeImage);
    EXPECT_FALSE(b.GetInteractable());
    b.SetButtonEnabled(true, changeImage);
    EXPECT_TRUE(b.GetInteractable());
  }
}

TEST_F(ButtonTest, SetTextWritesTheLabelWhenThereIsOne) {
  MultifunctionalButton& b = Load();
  b.SetText("GO");
  EXPECT_EQ(Find("Canvas/Button/Label").GetComponent<TextLabel>()->GetText(), "GO");
  // The label object stays in the scene and only the reference is cleared, so its unchanged text
  // shows that nothing was written.
  b.TextMesh = nullptr;
  b.SetText("ignored");
  EXPECT_EQ(Find("Canvas/Button/Label").GetComponent<TextLabel>()->GetText(), "GO");
}

// The listener names its method and argument as data, so this fails if SetLoadingState can no
// longer be called by that name with one bool.
TEST_F(ButtonTest, OperationsCanBeBoundInSceneData) {
  LoadCanvas(R"(,
    {"name": "Button", "parent": "Canvas", "rect": {"sizeDelta": [40, 40]},
     "components": [{"type": "MultifunctionalButton",
                     "LoadingImage": {"ref": "Canvas/Button/Spinner", "component": "Image"},
                     "onClick": {"listeners": [
                       {"target": {"ref": "Canvas/Button", "component": "MultifunctionalButton"},
                        "method": "SetLoadingState", "args": [true]}]}}]},
    {"name": "Spinner", "parent": "Canvas/Button", "active": false, "rect": {},
     "components": [{"type": "Image", "raycastTarget": false}]})");
  world.Tick();
  Tap();
  auto& b = *Find("Canvas/Button").GetComponent<MultifunctionalButton>();
  EXPECT_TRUE(b.IsLoading);
  EXPECT_TRUE(Find("Canvas/Button/Spinner").ActiveSelf());
}

}  // namespace
