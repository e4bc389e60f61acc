#pragma once
// A desktop window with an OpenGL 3.3 context that plays a world: the
// device's pointer goes to the input module, focus and minimising to the
// application messages, and every frame is drawn by a GlRenderer and shown.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/world.h"
#include "engine/sdl_gl/gl_renderer.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowOptions {
  std::string title = "protoplay";
  // In drawable pixels; portrait 9:16 unless asked otherwise.
  int width = 540;
  int height = 960;
  bool visible = true;
};

class Window {
 public:
  // Opens the window; nullptr, with the reason in `error`, where there is
  // no video device or no OpenGL 3.3 context to be had.
  static std::unique_ptr<Window> Open(const WindowOptions& options, std::string& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Makes the window draw `world` (one at a time) and sets its screen size
  // to the drawable size; Detach stops drawing it.
  void Attach(World& world);
  void Detach();

  // Plays frames while the window is open and `beginFrame` agrees (it runs
  // before each frame, as a session's script does). Each frame: the device's
  // events, World::Tick with the measured time since the previous frame, the
  // frame shown, then a wait to keep Settings().targetFrameRate.
  void Run(const std::function<bool()>& beginFrame);
  // Reads the device's events into the attached world. False once the
  // window was closed.
  bool PumpEvents();
  // One frame of Run without its events.
  void RunFrame();

  bool IsOpen() const { return open_; }
  GlRenderer& Renderer() { return *renderer_; }
  // The last frame drawn; nullptr before the first.
  std::unique_ptr<Texture2D> ReadFrame() { return renderer_->ReadFrame(); }

 private:
  using Clock = std::chrono::steady_clock;
  Window() = default;
  void HandleEvent(const SDL_Event& event);
  void UpdateScreenSize();
  void ApplySwapInterval();
  Vector2 ToScreen(float windowX, float windowY) const;
  void FlushMove();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  std::unique_ptr<GlRenderer> renderer_;
  World* world_ = nullptr;
  bool open_ = true;

  bool focused_ = false;
  bool minimised_ = false;
  // The touch that drives the pointer (SDL_FingerID), while one is down.
  bool touchDown_ = false;
  long long touchId_ = 0;
  bool mouseDown_ = false;
  bool moveQueued_ = false;
  Vector2 queuedMove_{0, 0};

  int swapInterval_ = -2;
  bool vsyncWorks_ = false;
  double refreshRate_ = 60;
  bool haveFrameStart_ = false;
  bool pacing_ = false;
  Clock::time_point frameStart_;
  Clock::time_point deadline_;
};

}  // namespace engine
