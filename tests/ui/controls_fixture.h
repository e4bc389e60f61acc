#pragma once
// A 300 x 100 overlay canvas with an event system, for controls placed at
// its centre (150, 50), and taps through the injected pointer.
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "support/fixture.h"

namespace ui_testing {

class ControlsTest : public testing_support::WorldTest {
 protected:
  static constexpr engine::Vector2 kCentre{150, 50};

  // `objects` are more scene entries, each starting with a comma; paths
  // under "Canvas".
  void LoadCanvas(const std::string& objects) {
    if (engine::GameObject* old = world.FindByPath("Canvas")) world.DestroyImmediate(*old);
    if (engine::GameObject* old = world.FindByPath("EventSystem")) world.DestroyImmediate(*old);
    world.Settings().screenWidth = 300;
    world.Settings().screenHeight = 100;
    LoadScene(R"({"objects": [
      {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
      {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"}]})" +
              objects + "]}");
  }
  void Press(engine::Vector2 at = kCentre) {
    world.GetModule<engine::InputModule>().InjectPress(at);
    world.Tick();
  }
  void Release() {
    world.GetModule<engine::InputModule>().InjectRelease();
    world.Tick();
  }
  void Tap(engine::Vector2 at = kCentre) {
    auto& input = world.GetModule<engine::InputModule>();
    input.InjectPress(at);
    input.InjectRelease();
    world.Tick();
  }
  // The clip names of the sounds played so far (from the `from`th on), each
  // checked to have gone through the sound-effect player as the controls
  // play it.
  std::vector<std::string> Sounds(std::size_t from = 0) const {
    std::vector<std::string> names;
    const auto& plays = engine::AudioModule::Plays();
    for (std::size_t i = from; i < plays.size(); ++i) {
      const engine::Voice& v = plays[i];
      EXPECT_EQ(v.sourceName, engine::kSoundEffectsName);
      EXPECT_EQ(v.volume, 1);
      EXPECT_EQ(v.pitch, 1);
      EXPECT_FALSE(v.loop);
      names.push_back(v.clipName);
    }
    return names;
  }
  engine::AudioClip& Clip(const std::string& name) { return engine::AudioClip::Tone(name, 440, 0.1f); }
};

}  // namespace ui_testing
