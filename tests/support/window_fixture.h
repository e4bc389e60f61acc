#pragma once
// A world drawn in a real, hidden window (a virtual display or SDL's
// offscreen driver), frame by frame on the manual clock. Tests skip where no
// window with OpenGL 3.3 can be made.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "engine/sdl_gl/window.h"
#include "support/fixture.h"

namespace testing_support {

class WindowTest : public WorldTest {
 protected:
  void SetUp() override {
    std::string error;
    engine::WindowOptions options;
    options.visible = false;
    window = engine::Window::Open(options, error);
    if (!window) GTEST_SKIP() << "no window can be made here: " << error;
    window->Attach(world);
  }
  void TearDown() override {
    if (window) window->Detach();
  }

  // Runs a frame and reads it back.
  std::unique_ptr<engine::Texture2D> Draw() {
    world.Tick();
    auto frame = window->ReadFrame();
    EXPECT_TRUE(frame);
    return frame;
  }
  static engine::Color32 At(const engine::Texture2D& frame, engine::Vector3 screen) {
    return frame.GetPixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }

  std::unique_ptr<engine::Window> window;
};

// For lit or blended pixels only the hue is certain: the named channels
// (0 red, 1 green, 2 blue) lead, the others stay dark.
inline ::testing::AssertionResult HasHue(engine::Color32 c, std::initializer_list<int> channels) {
  const int v[3] = {c.r, c.g, c.b};
  for (int i = 0; i < 3; ++i) {
    const bool lit = std::find(channels.begin(), channels.end(), i) != channels.end();
    if (lit ? v[i] < 60 : v[i] > 20)
      return ::testing::AssertionFailure() << "pixel (" << v[0] << ", " << v[1] << ", " << v[2] << ")";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace testing_support
