#include "engine/sdl_gl/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <thread>

#include "engine/input/input.h"

namespace engine {

std::unique_ptr<Window> Window::Open(const WindowOptions& options, std::string& error) {
  // A click that focuses the window is also a press in the game.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Once up, SDL's video and its GL library stay up for the rest of the
  // program: shutting them down with the last window would close the display
  // connection and unload the GL driver, which gains nothing at exit and
  // makes the next window pay to load it again.
  static bool videoUp = false;
  if (!videoUp) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error = std::string("no video device: ") + SDL_GetError();
      return nullptr;
    }
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
      error = std::string("no OpenGL library: ") + SDL_GetError();
      SDL_QuitSubSystem(SDL_INIT_VIDEO);
      return nullptr;
    }
    videoUp = true;
  }
  std::unique_ptr<Window> w(new Window());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Depth lives in the renderer's own frame.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
  w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                options.height, flags);
  if (!w->window_) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
    return nullptr;
  }
  try {
    w->renderer_ = std::make_unique<GlRenderer>();
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  SDL_DisplayMode mode;
  if (SDL_GetCurrentDisplayMode(std::max(0, SDL_GetWindowDisplayIndex(w->window_)), &mode) == 0 &&
      mode.refresh_rate > 0)
    w->refreshRate_ = mode.refresh_rate;
  return w;
}

Window::~Window() {
  Detach();
  if (context_) SDL_GL_MakeCurrent(window_, context_);
  renderer_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
}

void Window::Attach(World& world) {
  Detach();
  world_ = &world;
  RenderModule::Of(world).SetBackend(renderer_.get());
  UpdateScreenSize();
}

void Window::Detach() {
  if (!world_) return;
  if (RenderModule::Of(*world_).Backend() == renderer_.get()) RenderModule::Of(*world_).SetBackend(nullptr);
  world_ = nullptr;
}

void Window::UpdateScreenSize() {
  if (!world_) return;
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  // A minimised window may report nothing; the game keeps its last size.
  if (w <= 0 || h <= 0) return;
  world_->Settings().screenWidth = w;
  world_->Settings().screenHeight = h;
}

Vector2 Window::ToScreen(float windowX, float windowY) const {
  int ww = 1, wh = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  const float sx = static_cast<float>(dw) / static_cast<float>(std::max(ww, 1));
  const float sy = static_cast<float>(dh) / static_cast<float>(std::max(wh, 1));
  // The device counts rows from the top; the screen from the bottom.
  return {windowX * sx, static_cast<float>(dh - 1) - windowY * sy};
}

void Window::FlushMove() {
  if (moveQueued_ && world_) world_->GetModule<InputModule>().InjectMove(queuedMove_);
  moveQueued_ = false;
}

bool Window::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
  FlushMove();
  UpdateScreenSize();
  return open_;
}

void Window::HandleEvent(const SDL_Event& e) {
  InputModule* input = world_ ? &world_->GetModule<InputModule>() : nullptr;
  switch (e.type) {
    case SDL_QUIT:
      open_ = false;
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          open_ = false;
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST: {
          const bool focused = e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
          if (focused != focused_ && world_) world_->SendApplicationFocus(focused);
          focused_ = focused;
          break;
        }
        case SDL_WINDOWEVENT_MINIMIZED:
          if (!minimised_ && world_) world_->SendApplicationPause(true);
          minimised_ = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN:
          if (minimised_ && world_) world_->SendApplicationPause(false);
          minimised_ = false;
          break;
        default:
          break;
      }
      break;
    // The mouse, unless the event is one that SDL made from a touch: the
    // touch itself is handled below.
    case SDL_MOUSEBUTTONDOWN:
      if (input && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && !touchDown_) {
        FlushMove();
        input->InjectPress(ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
        mouseDown_ = true;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (input && e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID && mouseDown_) {
        moveQueued_ = true;
        queuedMove_ = ToScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        FlushMove();
        input->InjectRelease();
        mouseDown_ = false;
      }
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && !touchDown_) {
        moveQueued_ = true;
        queuedMove_ = ToScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      }
      break;
    // The first finger down is the pointer until it lifts; others are ignored.
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (!input) break;
      int ww = 1, wh = 1;
      SDL_GetWindowSize(window_, &ww, &wh);
      const Vector2 at = ToScreen(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
      if (e.type == SDL_FINGERDOWN) {
        if (touchDown_ || mouseDown_) break;
        touchDown_ = true;
        touchId_ = e.tfinger.fingerId;
        FlushMove();
        input->InjectPress(at);
      } else if (touchDown_ && e.tfinger.fingerId == touchId_) {
        moveQueued_ = true;
        queuedMove_ = at;
        if (e.type == SDL_FINGERUP) {
          FlushMove();
          input->InjectRelease();
          touchDown_ = false;
        }
      }
      break;
    }
    default:
      break;
  }
}

void Window::ApplySwapInterval() {
  const int wanted = std::max(0, world_->Settings().vSyncCount);
  if (wanted == swapInterval_) return;
  swapInterval_ = wanted;
  vsyncWorks_ = SDL_GL_SetSwapInterval(wanted) == 0;
}

void Window::RunFrame() {
  if (!world_) return;
  const Clock::time_point now = Clock::now();
  const int target = world_->Settings().targetFrameRate;
  const double nominal = target > 0 ? 1.0 / target : 1.0 / refreshRate_;
  const double seconds = haveFrameStart_ ? std::chrono::duration<double>(now - frameStart_).count() : nominal;
  frameStart_ = now;
  haveFrameStart_ = true;

  SDL_GL_MakeCurrent(window_, context_);
  ApplySwapInterval();
  world_->Tick(seconds);
  if (!minimised_) {
    int dw = 0, dh = 0;
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    renderer_->Present(dw, dh);
    SDL_GL_SwapWindow(window_);
  }

  // Wait for the frame's turn: the target rate when there is one; the
  // display's rate when a synchronised swap was asked for but the swap does
  // not wait (or nothing is shown); otherwise no wait at all.
  double period = 0;
  if (target > 0)
    period = 1.0 / target;
  else if (swapInterval_ > 0 && (!vsyncWorks_ || minimised_))
    period = swapInterval_ / refreshRate_;
  if (period <= 0) {
    pacing_ = false;
    return;
  }
  const auto step = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(period));
  deadline_ = pacing_ ? deadline_ + step : frameStart_ + step;
  pacing_ = true;
  const Clock::time_point after = Clock::now();
  // Behind by more than a frame: start afresh rather than rush to catch up.
  if (deadline_ + step < after)
    deadline_ = after;
  else
    std::this_thread::sleep_until(deadline_);
}

void Window::Run(const std::function<bool()>& beginFrame) {
  while (PumpEvents() && beginFrame()) RunFrame();
}

}  // namespace engine
