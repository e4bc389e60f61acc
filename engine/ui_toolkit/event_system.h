#pragma once
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/ui_toolkit/event_interfaces.h"

namespace engine {

// Turns pointer input into UI events. At the input step (after input is
// read) the first active and enabled event system takes the frame's pointer
// events in order; each is raycast through every active raycaster
// (GraphicRaycaster on canvases, PhysicsRaycaster on cameras), and the
// front-most hit gets the events:
//  - enter and exit as the pointer moves between objects, to each object of
//    the hierarchy it leaves or enters (up to the common ancestor);
//  - down to the hit object's nearest handler at or above it; that object
//    (or, without one, the nearest click handler) takes the press;
//  - up to the object that took the press, wherever the pointer is, then a
//    click to it if the release is over that same handler.
// The pointer behaves like a mouse: it stays over an object after release.
class EventSystem : public Behaviour {
 public:
  static void Reflect(TypeBuilder<EventSystem>& t) { t.Base<Behaviour>(); }

  // The first active and enabled event system (hierarchy order) of the
  // current world, or nullptr. Event systems register themselves as they
  // are enabled and disabled, so this searches nothing.
  static EventSystem* Current();

  // Subclasses that override these call them: they register the event
  // system as a candidate for Current().
  void OnEnable() override;
  void OnDisable() override;

  GameObject* GetCurrentSelectedGameObject() const { return selected_.Get(); }
  void SetSelectedGameObject(GameObject* go) { selected_ = go; }

  // Hits under the data's position, front-most first: UI before 3D; overlay
  // canvases first (the later root canvas in front), then camera and world
  // canvases by distance; within a canvas the later drawn first; 3D hits by
  // distance.
  std::vector<RaycastResult> RaycastAll(const PointerEventData& data);
  void ProcessPointerEvent(const PointerEvent& event);
  // A submit (the keyboard's or a pad's confirm) for the selected object's
  // nearest submit handler; false when nothing took it.
  bool Submit();

  const PointerEventData& PointerData() const { return pointer_; }

 private:
  void HandleEnterExit(GameObject* newEnter);
  PointerEventData pointer_{this};
  Ref<GameObject> selected_;
};

// Finding and calling handlers.
struct ExecuteEvents {
  // Calls `fn(handler)` on every active and enabled component of `go` that
  // implements I, each through the world's SafeCall (a failing handler is
  // logged). True when there was one.
  template <class I, class F>
  static bool Execute(GameObject* go, F&& fn) {
    if (!go) return false;
    std::vector<I*> handlers;
    for (auto& c : go->Components())
      if (auto* h = dynamic_cast<I*>(c.get()); h && ShouldSendTo(*c)) handlers.push_back(h);
    for (I* h : handlers) go->GetWorld().SafeCall([&] { fn(*h); });
    return !handlers.empty();
  }
  template <class I>
  static bool CanHandle(const GameObject& go) {
    for (auto& c : go.Components())
      if (dynamic_cast<I*>(c.get()) && ShouldSendTo(*c)) return true;
    return false;
  }
  // The object at or above `go` nearest to it with a handler of I.
  template <class I>
  static GameObject* GetEventHandler(GameObject* go) {
    for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->GetParent())
      if (CanHandle<I>(t->GetGameObject())) return &t->GetGameObject();
    return nullptr;
  }
  // Execute on GetEventHandler; the object reached, or nullptr.
  template <class I, class F>
  static GameObject* ExecuteHierarchy(GameObject* go, F&& fn) {
    GameObject* target = GetEventHandler<I>(go);
    if (target) Execute<I>(target, fn);
    return target;
  }

 private:
  static bool ShouldSendTo(const Component& c);
};

}  // namespace engine
