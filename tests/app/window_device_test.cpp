// The device's events, as SDL delivers them to a window, reach the world:
// the pointer through the input module, focus and minimising as application
// messages.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/input/input.h"
#include "engine/sdl_gl/window.h"
#include "support/fixture.h"

using namespace engine;

namespace {

std::vector<std::string>* messages = nullptr;

class AppMessages : public MonoBehaviour {
 public:
  static void Reflect(TypeBuilder<AppMessages>& t) { t.Base<MonoBehaviour>(); }
  void OnApplicationFocus(bool focused) override { messages->push_back(focused ? "focus" : "blur"); }
  void OnApplicationPause(bool paused) override { messages->push_back(paused ? "pause" : "resume"); }
};

class WindowDeviceTest : public testing_support::WorldTest {
 protected:
  void SetUp() override {
    RegisterType<AppMessages>("AppMessages");
    std::string error;
    WindowOptions options;
    options.visible = false;
    window = Window::Open(options, error);
    if (!window) GTEST_SKIP() << "no window can be made here: " << error;
    window->Attach(world);
    // Whatever the window system said on opening is not part of the test.
    window->PumpEvents();
    LoadScene(R"({"objects": [{"name": "A", "components": [{"type": "AppMessages"}]}]})");
    messages = &received;
  }
  void TearDown() override {
    if (window) window->Detach();
    messages = nullptr;
  }

  static SDL_Event Button(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event Motion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event WindowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }

  // Delivers the events as one batch between frames, then runs a frame.
  std::vector<PointerEvent> Deliver(std::vector<SDL_Event> events) {
    for (SDL_Event& e : events) SDL_PushEvent(&e);
    window->PumpEvents();
    world.Tick();
    return world.GetModule<InputModule>().FrameEvents();
  }

  std::unique_ptr<Window> window;
  std::vector<std::string> received;
};

using Type = PointerEvent::Type;

std::string Describe(const std::vector<PointerEvent>& events) {
  std::string s;
  for (const PointerEvent& e : events)
    s += std::string(e.type == Type::Down ? "down"
                     : e.type == Type::Up ? "up"
                                          : "move") +
         "(" + std::to_string(static_cast<int>(e.position.x)) + "," + std::to_string(static_cast<int>(e.position.y)) +
         ") ";
  return s;
}

TEST_F(WindowDeviceTest, MouseIsThePointerWithRowsCountedFromTheBottom) {
  // Window rows run down from the top of the 960-row window; screen rows up
  // from the bottom. Moves between presses and releases come as the last one.
  EXPECT_EQ(Describe(Deliver({Motion(5, 5), Motion(10, 20), Button(SDL_MOUSEBUTTONDOWN, 10, 20), Motion(50, 60),
                              Motion(100, 200), Button(SDL_MOUSEBUTTONUP, 110, 210)})),
            "move(10,939) down(10,939) move(110,749) up(110,749) ");
  // A right button is not the pointer.
  SDL_Event right = Button(SDL_MOUSEBUTTONDOWN, 1, 1);
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_EQ(Describe(Deliver({right})), "");
}

TEST_F(WindowDeviceTest, FirstFingerIsThePointerAndTheMouseItFakesIsIgnored) {
  EXPECT_EQ(
      Describe(Deliver({Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f),
                        Button(SDL_MOUSEBUTTONDOWN, 270, 240, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f),
                        Finger(SDL_FINGERMOTION, 8, 0.8f, 0.8f), Finger(SDL_FINGERMOTION, 7, 0.5f, 0.5f)})),
      "down(270,719) move(270,479) ");
  // While the finger is down the real mouse does not take over either.
  EXPECT_EQ(Describe(Deliver({Button(SDL_MOUSEBUTTONDOWN, 3, 3), Finger(SDL_FINGERUP, 8, 0.1f, 0.1f),
                              Finger(SDL_FINGERUP, 7, 0.25f, 0.5f)})),
            "move(135,479) up(135,479) ");
}

TEST_F(WindowDeviceTest, FocusAndMinimisingReachTheGameOnceEachChange) {
  Deliver({WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST),
           WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
           WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
           WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_RESTORED)});
  // Opening may or may not have focused the hidden window, so the first loss may be news or not.
  if (!received.empty() && received.front() == "blur") received.erase(received.begin());
  EXPECT_EQ(received, (std::vector<std::string>{"focus", "pause", "blur", "resume"}));
}

TEST_F(WindowDeviceTest, ClosingEndsTheRun) {
  int frames = 0;
  SDL_Event close = WindowEvent(SDL_WINDOWEVENT_CLOSE);
  window->Run([&] {
    if (++frames == 3) SDL_PushEvent(&close);
    return frames < 100;
  });
  EXPECT_EQ(frames, 3);
  EXPECT_FALSE(window->IsOpen());
}

}  // namespace
