/*
 * Builds game objects out of components and works out their state from the hierarchy. Adding by
 * C++ type resolves to a registered name, and both routes end in Attach, which ties the component
 * to its object before the world hears of it. Components forward transform, world and tag queries
 * through that tie, so those calls need an attached component.
 */
#include "engine/core/game_object.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return gameObject_->GetTransform(); }
World& Component::GetWorld() const { return gameObject_->GetWorld(); }
const std::string& Component::GetTag() const { return gameObject_->GetTag(); }
bool Component::CompareTag(const std::string& tag) const { return gameObject_->CompareTag(tag); }

GameObject& GameObject::Create(const std::string& name, bool rect) {
  return World::Current().CreateGameObject(name, rect);
}

GameObject::~GameObject() {
  // Components go before the object's own life record, last added first.
  while (!components_.empty()) components_.pop_back();
}

World& GameObject::GetWorld() const { return World::Current(); }

// Recurses to the root, whose scene has the last word: with every ancestor switched on, the answer
// is still false if the root has no scene or its scene is not at runtime.
bool GameObject::ActiveInHierarchy() const {
  if (!activeSelf_) return false;
  if (Transform* p = transform_->GetParent()) return p->GetGameObject().ActiveInHierarchy();
  return scene_ && scene_->IsRuntime();
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  // The world is told only when the effective state flips. Switching an object on under an
  // inactive parent reads false before and after, so only activeSelf_ changes.
  const bool was = ActiveInHierarchy();
  activeSelf_ = active;
  const bool now = ActiveInHierarchy();
  if (was != now) GetWorld().OnHierarchyActivation(*this, now);
}

std::string GameObject::Path() const {
  std::string p = GetName();
  for (Transform* t = transform_->GetParent(); t; t = t->GetParent()) p = t->GetGameObject().GetName() + "/" + p;
  return p;
}

Component& GameObject::AddComponent(std::type_index type) {
  const TypeInfo* info = Registry::Instance().Find(type);
  if (!info) throw InvalidOperationException("component type not registered: " + DemangledName(type.name()));
  return AddComponentByName(info->name);
}

Component& GameObject::AddComponentByName(const std::string& typeName) {
  const TypeInfo* info = Registry::Instance().Find(typeName);
  if (!info || !info->isComponent) throw InvalidOperationException("unknown component type '" + typeName + "'");
  if (!info->create) throw InvalidOperationException("component type '" + typeName + "' is abstract");
  for (std::type_index req : info->required) {
    bool present = false;
    for (auto& c : components_)
      if (c->GetTypeInfo() && (c->GetTypeInfo()->type == req || c->GetTypeInfo()->DerivesFrom(req))) present = true;
    // Recursion pulls in the requirement's own requirements. They sit earlier in components_ than
    // this component, so the destructor, popping from the back, destroys them after it.
    if (!present) AddComponent(req);
  }
  std::unique_ptr<Object> obj = info->create();
  std::unique_ptr<Component> comp(dynamic_cast<Component*>(obj.release()));
  return Attach(std::move(comp), info);
}

void GameObject::MoveToScene(Scene& scene) {
  scene_ = &scene;
  for (Transform* t : transform_->Children()) t->GetGameObject().MoveToScene(scene);
}

Component& GameObject::Attach(std::unique_ptr<Component> c, const TypeInfo* info) {
  Component& ref = *c;
  ref.gameObject_ = this;
  ref.typeInfo_ = info;
  ref.SetName(GetName());
  components_.push_back(std::move(c));
  // The first Transform attached stays the object's transform; later ones do not replace it.
  if (!transform_)
    if (auto* t = dynamic_cast<Transform*>(&ref)) transform_ = t;
  GetWorld().OnComponentAdded(ref);
  return ref;
}

}  // namespace engine
