/*
 * Applies one drag event to the object's transform: a finger without usable positions returns
 * early, otherwise a single drag vector drives both the step and the facing.
 */
#include "games/joystick_move.h"

#include "engine/core/errors.h"
#include "engine/core/statics.h"

using namespace engine;

JoystickMove::JoystickMove() : _speed(1.0f) {}

void JoystickMove::Reflect(TypeBuilder<JoystickMove>& t) {
  t.Base<MonoBehaviour>().Field("_speed", &JoystickMove::_speed).Method<&JoystickMove::Move>("Move");
}

void JoystickMove::Move(Finger* finger) {
  if (!finger) throw ArgumentNullException("finger");
  const Vector2 zero(0, 0);
  if (ApproximatelyEqual(finger->StartScreenPosition, zero)) return;
  if (ApproximatelyEqual(finger->ScreenPosition, zero)) return;
  const Vector2 d = finger->ScreenPosition - finger->StartScreenPosition;
  // With a 0.02 s frame and _speed 1, a drag of (100, 50) moves the object by (2, 0, 1).
  const float step = Time::DeltaTime() * _speed;
  Transform& t = GetTransform();
  t.SetPosition(t.GetPosition() + Vector3(d.x * step, 0, d.y * step));
  t.SetRotation(LookRotation(Vector3(d.x, 0, d.y), vec3::up));
}
