/*
 * Turns queued presses, moves and releases into one frame's pointer state. The Inject calls only
 * append to a queue; OnInput drains it once per frame, updating the held state, the event list and
 * a single finger record together. Input's static queries and FingerEvents read that result for
 * the rest of the frame, so they agree with each other until the next input step. Without a
 * current world, the button, position and touch count queries answer false or zero.
 */
#include "engine/input/input.h"

#include "engine/core/registry.h"

namespace engine {

namespace {
// Before every other module's input step: the event system reads this
// frame's pointer events.

InputModule* CurrentInput() {
  World* w = World::CurrentOrNull();
  return w ? &w->GetModule<InputModule>() : nullptr;
}
}  // namespace

InputModule::InputModule(World& world) : world_(world) {}

void InputModule::InjectPress(Vector2 position) { queue_.push_back({PointerEvent::Type::Down, position}); }
void InputModule::InjectMove(Vector2 position) { queue_.push_back({PointerEvent::Type::Move, position}); }
void InputModule::InjectRelease() { queue_.push_back({PointerEvent::Type::Up, {}}); }

void InputModule::OnInput() {
  frameEvents_.clear();
  wentDown_ = wentUp_ = false;
  // A finger lifted last frame was reported then; it is gone now.
  if (finger_ && !finger_->Set) finger_.reset();
  if (finger_) {
    finger_->Down = false;
    finger_->LastScreenPosition = finger_->ScreenPosition;
    // Age is 0 in the frame of the press and grows from the next: three further frames of 0.02 s
    // give 0.06.
    finger_->Age += static_cast<float>(world_.Time().unscaledDeltaTime);
  }

  std::vector<Injection> queue;
  queue.swap(queue_);
  for (Injection& in : queue) {
    PointerEvent::Type type = in.type;
    if (type == PointerEvent::Type::Down && held_) type = PointerEvent::Type::Move;
    if (type == PointerEvent::Type::Up) {
      if (!held_) continue;
      // A release happens where the pointer is, whatever it was queued with.
      in.position = position_;
    }
    position_ = in.position;
    frameEvents_.push_back({type, position_});
    switch (type) {
      case PointerEvent::Type::Down:
        held_ = true;
        wentDown_ = true;
        finger_ = std::make_unique<Finger>();
        finger_->Set = finger_->Down = true;
        // All three start equal. A press at x 10 and a move to 14 in the same frame leave the last
        // position at 10 and the current one at 14.
        finger_->StartScreenPosition = finger_->LastScreenPosition = finger_->ScreenPosition = position_;
        break;
      case PointerEvent::Type::Up:
        held_ = false;
        wentUp_ = true;
        // The finger exists here, because held_ is set only together with creating it. After a tap
        // within one frame, Down and Up are both true and Set is false; the record stays in view
        // until the next input step drops it.
        finger_->Set = false;
        finger_->Up = true;
        break;
      case PointerEvent::Type::Move:
        // A move with no finger down still changes the pointer position and is listed as an event.
        if (finger_ && finger_->Set) finger_->ScreenPosition = position_;
        break;
    }
  }
  // Rebuilt every frame, since the finger it pointed to may have been freed or replaced above.
  fingerView_.clear();
  if (finger_) fingerView_.push_back(finger_.get());
}

void FingerEvents::Update() {
  for (Finger* f : GetWorld().GetModule<InputModule>().Fingers()) onFingerUpdate.Invoke(f);
}

bool Input::GetMouseButton(int button) {
  InputModule* in = CurrentInput();
  // Reads the state after the frame's last event, so a tap within one frame gives false here
  // although the down and up queries both give true.
  return button == 0 && in && in->Held();
}
bool Input::GetMouseButtonDown(int button) {
  InputModule* in = CurrentInput();
  return button == 0 && in && in->WentDown();
}
bool Input::GetMouseButtonUp(int button) {
  InputModule* in = CurrentInput();
  return button == 0 && in && in->WentUp();
}
Vector3 Input::MousePosition() {
  InputModule* in = CurrentInput();
  return in ? Vector3(in->Position(), 0) : Vector3(0);
}
bool Input::MultiTouchEnabled() { return World::Current().Settings().multiTouchEnabled; }
void Input::SetMultiTouchEnabled(bool enabled) { World::Current().Settings().multiTouchEnabled = enabled; }
int Input::TouchCount() {
  InputModule* in = CurrentInput();
  return in ? static_cast<int>(in->Fingers().size()) : 0;
}

}  // namespace engine
