/*
 * Pointer input becomes handler calls here. A world module takes the frame's events and gives them
 * one by one to the current event system, which raycasts each, picks the front-most hit as target
 * and sends enter, exit, down, up and click through ExecuteEvents. One PointerEventData per event
 * system carries state between events: the press stored by Down is read and cleared by Up, and the
 * hovered list filled on entering is emptied on leaving.
 */
#include "engine/ui_toolkit/event_system.h"

#include <algorithm>

#include "engine/core/statics.h"
#include "engine/ui_toolkit/canvas_update.h"
#include "engine/ui_toolkit/raycaster.h"
#include "engine/ui_toolkit/register.h"
#include "engine/ui_toolkit/selectable.h"

namespace engine {

// A component that is not a Behaviour passes even on an inactive object, since nothing else is
// tested for it.
bool ExecuteEvents::ShouldSendTo(const Component& c) {
  const auto* b = dynamic_cast<const Behaviour*>(&c);
  return !b || b->IsActiveAndEnabled();
}

namespace {
// Runs after input (order -100), so this frame's pointer events are read.
// Keeps the world's live event systems, in the order they were enabled.
class EventSystemUpdate : public WorldModule {
 public:
  explicit EventSystemUpdate(World& world) : world_(world) {}
  // The cache is static and outlives the module. Without this reset, a new world created at the
  // same address would match cachedWorld_ and be given a destroyed module.
  ~EventSystemUpdate() override {
    if (cached_ == this) cachedWorld_ = nullptr, cached_ = nullptr;
  }

  // The module of `world`; Current() asks often (every control that is
  // enabled), so the last answer is kept.
  static EventSystemUpdate& Of(World& world) {
    if (cachedWorld_ != &world) {
      cached_ = &world.GetModule<EventSystemUpdate>();
      cachedWorld_ = &world;
    }
    return *cached_;
  }

  void OnInput() override {
    // Held by value, so handlers running in the loop cannot change the list being walked.
    // Current() is asked again for each event because a handler may enable or disable an event
    // system.
    const std::vector<PointerEvent> events = world_.GetModule<InputModule>().FrameEvents();
    for (const PointerEvent& e : events)
      if (EventSystem* es = Current()) es->ProcessPointerEvent(e);
  }
  void OnShutdown() override { live_.clear(); }

  void Add(EventSystem& es) {
    // A second Add keeps the first place in the list.
    if (std::find(live_.begin(), live_.end(), &es) == live_.end()) live_.push_back(&es);
  }
  void Remove(EventSystem& es) { std::erase(live_, &es); }
  EventSystem* Current() {
    if (live_.size() < 2) return live_.empty() ? nullptr : live_.front();
    // Several at once (rare): the first in hierarchy order.
    std::vector<EventSystem*> ordered = live_;
    // Sorts a copy, so live_ keeps its enabling order.
    HierarchyOrder(world_).Sort(ordered, [](EventSystem* es) -> const Transform& { return es->GetTransform(); });
    return ordered.front();
  }

 private:
  World& world_;
  std::vector<EventSystem*> live_;
  static inline World* cachedWorld_ = nullptr;
  static inline EventSystemUpdate* cached_ = nullptr;
};
}  // namespace

EventSystem* EventSystem::Current() {
  World* world = World::CurrentOrNull();
  return world ? EventSystemUpdate::Of(*world).Current() : nullptr;
}

void EventSystem::OnEnable() { EventSystemUpdate::Of(GetWorld()).Add(*this); }

void EventSystem::OnDisable() { EventSystemUpdate::Of(GetWorld()).Remove(*this); }

std::vector<RaycastResult> EventSystem::RaycastAll(const PointerEventData& data) {
  std::vector<RaycastResult> results;
  for (BaseRaycaster* r : GetWorld().FindObjectsOfType<BaseRaycaster>())
    if (r->IsEnabled()) r->Raycast(data, results);
  // Lower priority comes first. Between two modules of priority 0 the higher render order wins
  // whatever the distance: 3 beats 1. At any other shared priority the nearer hit wins, and render
  // order only breaks ties. Inside one module the greater depth wins, then the nearer hit. The
  // comparison reads `module` unchecked, so each raycaster must fill it in.
  std::stable_sort(results.begin(), results.end(), [](const RaycastResult& a, const RaycastResult& b) {
    const int pa = a.module->SortPriority(), pb = b.module->SortPriority();
    if (pa != pb) return pa < pb;
    if (a.module != b.module) {
      if (pa == 0) return a.module->RenderOrder() > b.module->RenderOrder();
      if (a.distance != b.distance) return a.distance < b.distance;
      return a.module->RenderOrder() > b.module->RenderOrder();
    }
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.distance < b.distance;
  });
  return results;
}

namespace {
// A disabled Selectable does not end the climb; an enabled one further up is still found.
GameObject* NearestSelectable(GameObject* go) {
  for (Transform* t = go ? &go->GetTransform() : nullptr; t; t = t->GetParent())
    for (Selectable* s : t->GetGameObject().GetComponents<Selectable>())
      if (s->IsActiveAndEnabled()) return &t->GetGameObject();
  return nullptr;
}

bool IsAncestorOrSelf(const Transform& ancestor, const Transform* t) {
  for (; t; t = t->GetParent())
    if (t == &ancestor) return true;
  return false;
}
}  // namespace

void EventSystem::ProcessPointerEvent(const PointerEvent& event) {
  PointerEventData& d = pointer_;
  d.used = false;
  d.button = PointerEventData::InputButton::Left;
  // Taken before the position is overwritten: from (10, 10) to (14, 7) gives (4, -3).
  d.delta = event.position - d.position;
  d.position = event.position;
  const std::vector<RaycastResult> hits = RaycastAll(d);
  d.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
  GameObject* over = d.pointerCurrentRaycast.gameObject.Get();

  switch (event.type) {
    case PointerEvent::Type::Move:
      HandleEnterExit(over);
      break;
    case PointerEvent::Type::Down: {
      // Enter goes out before down, so a press that arrives without a move still finds its object
      // hovered.
      HandleEnterExit(over);
      d.eligibleForClick = true;
      d.delta = Vector2(0);
      d.pressPosition = d.position;
      d.pointerPressRaycast = d.pointerCurrentRaycast;
      // Cleared before the down handlers run, so a handler that selects its own object is not
      // undone. A press on a child of the selected control resolves to that control and keeps the
      // selection.
      if (NearestSelectable(over) != selected_.Get()) selected_ = nullptr;
      GameObject* pressed = ExecuteEvents::ExecuteHierarchy<IPointerDownHandler>(
          over, [&](IPointerDownHandler& h) { h.OnPointerDown(d); });
      // A label inside an object that handles clicks but not downs gives the press to that object,
      // so the release can still click it.
      if (!pressed) pressed = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
      d.pointerPress = pressed;
      d.rawPointerPress = over;
      d.clickTime = Time::UnscaledTime();
      break;
    }
    case PointerEvent::Type::Up: {
      GameObject* pressed = d.pointerPress.Get();
      ExecuteEvents::Execute<IPointerUpHandler>(pressed, [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
      // Press and release are compared by click handler, not by hit object: pressing a button's
      // icon and releasing on its label both resolve to the button, and it is clicked. The lookup
      // follows the up call, so a handler disabled there no longer counts.
      GameObject* clickHandler = ExecuteEvents::GetEventHandler<IPointerClickHandler>(over);
      if (pressed && pressed == clickHandler && d.eligibleForClick)
        ExecuteEvents::Execute<IPointerClickHandler>(pressed, [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
      d.eligibleForClick = false;
      d.pointerPress = nullptr;
      d.rawPointerPress = nullptr;
      HandleEnterExit(over);
      break;
    }
  }
}

void EventSystem::HandleEnterExit(GameObject* newEnter) {
  PointerEventData& d = pointer_;
  GameObject* oldEnter = d.pointerEnter.Get();
  // When both are null the code goes on, so that objects still in `hovered` get their exit.
  if (oldEnter == newEnter && newEnter) return;
  if (!newEnter || !oldEnter) {
    // Everything hovered is left, even objects since re-parented.
    const auto hovered = d.hovered;
    for (const auto& h : hovered)
      ExecuteEvents::Execute<IPointerExitHandler>(h.Get(), [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
    d.hovered.clear();
    if (!newEnter) {
      d.pointerEnter = nullptr;
      return;
    }
  }
  // Objects above both the old and the new one stay entered.
  const Transform* common = nullptr;
  // Moving from Panel/A/Icon to Panel/B makes Panel the common ancestor: Icon and A are exited, B
  // is entered, and Panel hears nothing.
  if (oldEnter)
    for (const Transform* t = &oldEnter->GetTransform(); t && !common; t = t->GetParent())
      if (IsAncestorOrSelf(*t, &newEnter->GetTransform())) common = t;
  if (oldEnter)
    for (const Transform* t = &oldEnter->GetTransform(); t && t != common; t = t->GetParent()) {
      GameObject* go = &t->GetGameObject();
      ExecuteEvents::Execute<IPointerExitHandler>(go, [&](IPointerExitHandler& x) { x.OnPointerExit(d); });
      std::erase_if(d.hovered, [&](const Ref<GameObject>& h) { return h.Get() == go || !h; });
    }
  // Set between the two loops, so exit handlers still see the old object and enter handlers see
  // the new one.
  d.pointerEnter = newEnter;
  for (const Transform* t = &newEnter->GetTransform(); t && t != common; t = t->GetParent()) {
    GameObject* go = &t->GetGameObject();
    ExecuteEvents::Execute<IPointerEnterHandler>(go, [&](IPointerEnterHandler& x) { x.OnPointerEnter(d); });
    // Recorded whether or not the object had an enter handler.
    d.hovered.emplace_back(go);
  }
}

bool EventSystem::Submit() {
  BaseEventData data(this);
  return ExecuteEvents::ExecuteHierarchy<ISubmitHandler>(selected_.Get(),
                                                         [&](ISubmitHandler& h) { h.OnSubmit(data); }) != nullptr;
}

// The module's class is local to this file, so other code can create one only through this
// function.
std::unique_ptr<WorldModule> detail::MakeEventSystemModule(World& world) {
  return std::make_unique<EventSystemUpdate>(world);
}

}  // namespace engine
