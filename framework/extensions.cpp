/*
 * Runs delayed and repeated actions as routines on a host behaviour, and shortens common edits of
 * objects, transforms and rectangles.
 */
#include "framework/extensions.h"

using namespace engine;

void Extensions::ExecWithDelay(MonoBehaviour& host, float delay, std::function<void()> action) {
  // Delay and action are passed as parameters, not captured: the coroutine frame keeps its
  // parameters, while the lambda object is gone once this statement ends.
  StartRoutine(host, [](float d, std::function<void()> a) -> Routine {
    co_await WaitForSeconds(d);
    a();
  }(delay, std::move(action)));
}

void Extensions::ExecNextFrame(MonoBehaviour& host, std::function<void()> action) {
  StartRoutine(host, [](std::function<void()> a) -> Routine {
    co_await WaitForNextFrame();
    a();
  }(std::move(action)));
}

RoutineHandle Extensions::ExecWithInterval(MonoBehaviour& host, float interval, std::function<void()> action) {
  return StartRoutine(host, [](float i, std::function<void()> a) -> Routine {
    // Never finishes by itself. The action comes before the wait, so the first run has no delay.
    while (true) {
      if (a) a();
      co_await WaitForSeconds(i);
    }
  }(interval, std::move(action)));
}

GameObject& Extensions::Clone(GameObject& obj) {
  GameObject& copy = World::Current().Instantiate(obj);
  Transform& t = copy.GetTransform();
  t.SetParent(obj.GetTransform().GetParent(), true);
  // Position and scale are relative to the parent, so they are written after the parent is set.
  t.SetLocalPosition(obj.GetTransform().GetLocalPosition());
  t.SetLocalScale(obj.GetTransform().GetLocalScale());
  return copy;
}

GameObject& Extensions::GetChild(GameObject& obj, int index) {
  return obj.GetTransform().GetChild(index).GetGameObject();
}

// Works on the world position and keeps the other two axes.
void Extensions::SetX(Transform& t, float x) {
  const Vector3 p = t.GetPosition();
  t.SetPosition({x, p.y, p.z});
}

void Extensions::SetY(Transform& t, float y) {
  const Vector3 p = t.GetPosition();
  t.SetPosition({p.x, y, p.z});
}

void Extensions::SetLeft(RectTransform& rt, float left) { rt.SetOffsetMin({left, rt.GetOffsetMin().y}); }
// The stored offset grows to the right, so an inward distance changes sign: right 10 is stored as
// -10. SetTop does the same upwards.
void Extensions::SetRight(RectTransform& rt, float right) { rt.SetOffsetMax({-right, rt.GetOffsetMax().y}); }
void Extensions::SetTop(RectTransform& rt, float top) { rt.SetOffsetMax({rt.GetOffsetMax().x, -top}); }
void Extensions::SetBottom(RectTransform& rt, float bottom) { rt.SetOffsetMin({rt.GetOffsetMin().x, bottom}); }

// Bottom comes before right in the arguments: 1, 2, 3, 4 stores minimum (1, 3) and maximum (-4,
// -2).
void Extensions::SetOffsets(RectTransform& rt, float left, float top, float bottom, float right) {
  rt.SetOffsetMin({left, bottom});
  rt.SetOffsetMax({-right, -top});
}
