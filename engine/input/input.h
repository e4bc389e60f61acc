#pragma once
// Pointer input: one pointer (the mouse button 0, or the first touch), fed by
// a backend or by tests through the same injection calls, and read once per
// frame at the input step.
//
// Injections are queued; they take effect together at the next frame's input
// step, in the order they were made. Positions are screen pixels measured from
// the bottom-left corner of the screen.
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/world.h"
#include "engine/input/finger.h"

namespace engine {

struct PointerEvent {
  enum class Type { Down, Up, Move } type;
  Vector2 position;
};

class InputModule : public WorldModule {
 public:
  explicit InputModule(World& world);

  void InjectPress(Vector2 position);
  void InjectMove(Vector2 position);
  void InjectRelease();

  void OnInput() override;

  // This frame's pointer events in order. A press while the pointer is held
  // comes out as a move, and a release while it is up is dropped, so Down and
  // Up always alternate. A tap within one frame is Down then Up.
  const std::vector<PointerEvent>& FrameEvents() const { return frameEvents_; }
  // Down at the end of this frame's events.
  bool Held() const { return held_; }
  bool WentDown() const { return wentDown_; }
  bool WentUp() const { return wentUp_; }
  Vector2 Position() const { return position_; }

  // The fingers touching during this frame, including one lifted this frame
  // (Up set). At most one: there is a single pointer.
  const std::vector<Finger*>& Fingers() const { return fingerView_; }

 private:
  struct Injection {
    PointerEvent::Type type;
    Vector2 position;
  };
  World& world_;
  std::vector<Injection> queue_;
  std::vector<PointerEvent> frameEvents_;
  bool held_ = false;
  bool wentDown_ = false;
  bool wentUp_ = false;
  Vector2 position_{0, 0};
  std::unique_ptr<Finger> finger_;
  std::vector<Finger*> fingerView_;
};

// The static face that system code reads, over the current world's input.
struct Input {
  // Button 0 is the single pointer; other buttons are never down.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Screen pixels from the bottom-left; z is 0.
  static Vector3 MousePosition();
  // With a single pointer the switch changes nothing that is reported; it is
  // kept for the code that sets it.
  static bool MultiTouchEnabled();
  static void SetMultiTouchEnabled(bool enabled);
  // Touches reported this frame (0 or 1), including one lifted this frame.
  static int TouchCount();
};

}  // namespace engine
