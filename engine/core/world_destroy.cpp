// Destroys: marked during the frame, carried out at its end.
#include <algorithm>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/core/world_books.h"

namespace engine {

// Marks and queues only; the object stays usable until FlushDestroys reaches it. A null or already
// marked object is ignored, so repeated calls queue it once.
void World::Destroy(Object* object) {
  if (!object || object->IsDestroyPending()) return;
  // Refused before marking, so the transform is left exactly as it was.
  if (dynamic_cast<Transform*>(object))
    throw InvalidOperationException("a transform cannot be destroyed on its own; destroy its game object");
  object->MarkDestroyPending();
  books_->pendingDestroy.push_back(Ref<Object>(object));
}

void World::FlushDestroys() {
  while (!books_->pendingDestroy.empty()) {
    std::vector<Ref<Object>> batch;
    // OnDestroy calls may queue more objects. Swapping leaves them an empty queue to land in, and
    // the outer loop repeats until a round adds nothing.
    batch.swap(books_->pendingDestroy);
    for (auto& r : batch) {
      // The handle is null if an earlier entry already took this object, as when a parent and then
      // its child were queued.
      Object* o = r.Get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(*c);
      else if (auto* a = dynamic_cast<Asset*>(o))
        DestroyAssetNow(*a);
    }
  }
}

void World::DestroyComponentNow(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (b->live_) DeactivateBehaviour(*b);
    // OnDestroy pairs with Awake: a behaviour that never awoke gets neither.
    if (b->awoken_) SafeCall([&] { b->OnDestroy(); });
  }
  for (auto& m : modules_) m->OnObjectDestroyed(c);
  c.OnComponentDestroyed();
  OnComponentGone(c);
  auto& list = c.GetGameObject().components_;
  // This frees the component, so it must come last; c dangles afterwards.
  std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::DestroyNow(GameObject& go) {
  // Gather the subtree first: children go with their parent.
  std::vector<GameObject*> tree;
  // Parents are gathered before their children, an order the removal at the end relies on.
  std::function<void(GameObject&)> gather = [&](GameObject& g) {
    tree.push_back(&g);
    for (Transform* t : g.GetTransform().Children()) gather(t->GetGameObject());
  };
  gather(go);
  // The calls below may add or remove components: walk handles to them.
  auto components = [](GameObject& g) {
    std::vector<Ref<Component>> list;
    for (auto& c : g.Components()) list.emplace_back(c.get());
    return list;
  };
  // The whole subtree is disabled before the first OnDestroy, so no OnDestroy call finds a sibling
  // or child from the gathered tree still waiting for its OnDisable.
  for (GameObject* g : tree)
    for (const Ref<Component>& c : components(*g))
      if (auto* b = dynamic_cast<Behaviour*>(c.Get()); b && b->live_) DeactivateBehaviour(*b);
  for (GameObject* g : tree) {
    for (const Ref<Component>& c : components(*g))
      if (auto* b = dynamic_cast<Behaviour*>(c.Get()); b && b->awoken_) SafeCall([&] { b->OnDestroy(); });
    // Listed afresh, to include components that the OnDestroy calls added; one freed by a hook in
    // this loop reads as null.
    for (const Ref<Component>& c : components(*g)) {
      if (!c) continue;
      for (auto& m : modules_) m->OnObjectDestroyed(*c.Get());
      c.Get()->OnComponentDestroyed();
    }
    for (auto& m : modules_) m->OnObjectDestroyed(*g);
  }
  go.GetTransform().DetachFromParent();
  // Backwards, so children are freed before parents: a tree of A with child B is removed as B,
  // then A.
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) RemoveObject(**it);
}

void World::RemoveObject(GameObject& go) {
  auto& objects = books_->objects;
  if (go.slot_ >= objects.size() || objects[go.slot_].get() != &go) return;
  // The object goes when this returns, after the books are straight again:
  // its teardown may make or destroy objects.
  std::unique_ptr<GameObject> doomed = std::move(objects[go.slot_]);
  for (auto& c : go.components_) OnComponentGone(*c);
  // With 10 slots, the fourth removal gives 8 < 10 and stops here; the fifth gives 10 and closes
  // the gaps.
  if (++books_->emptySlots * 2 < objects.size()) return;
  std::erase_if(objects, [](const std::unique_ptr<GameObject>& p) { return !p; });
  // Closing the gaps moved the objects, and slot_ must equal the index or the check at the top
  // would refuse to remove them.
  for (std::size_t i = 0; i < objects.size(); ++i) objects[i]->slot_ = i;
  books_->emptySlots = 0;
}

void World::DestroyImmediate(GameObject& go) { DestroyNow(go); }

}  // namespace engine
