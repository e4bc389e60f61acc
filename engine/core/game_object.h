#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object_lists.h"
#include "engine/core/skip_iterator.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

// The components of one object that are a T, walked in place.
template <class T>
class ComponentRange {
 public:
  using Slot = const std::unique_ptr<Component>*;
  struct OfType {
    static bool Keep(const std::unique_ptr<Component>& c) {
      return detail::IsComponentOf(*c, detail::ComponentQueryOf<T>());
    }
    static T* Get(const std::unique_ptr<Component>& c) { return detail::ComponentCast<T>(c.get()); }
  };
  using Iterator = SkipIterator<std::unique_ptr<Component>, OfType>;
  ComponentRange(Slot begin, Slot end) : begin_(begin), end_(end) {}
  Iterator begin() const { return {begin_, end_}; }
  Iterator end() const { return {end_, end_}; }
  bool empty() const { return begin() == end(); }

 private:
  Slot begin_;
  Slot end_;
};

class GameObject : public Object {
 public:
  // Creates an object at the root of the current world's active scene.
  static GameObject& Create(const std::string& name = "GameObject", bool rect = false);
  ~GameObject() override;

  Transform& GetTransform() const { return *transform_; }
  RectTransform* GetRectTransform() const { return dynamic_cast<RectTransform*>(transform_); }
  Scene& GetScene() const { return *scene_; }
  World& GetWorld() const;

  const std::string& GetTag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(const std::string& tag) const { return tag_ == tag; }
  int GetLayer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const;
  void SetActive(bool active);

  // The path of names from the root, joined by '/'.
  std::string Path() const;

  template <class T>
  T& AddComponent() {
    return static_cast<T&>(AddComponent(std::type_index(typeid(T))));
  }
  // Adds a registered component type (and the components it requires).
  Component& AddComponent(std::type_index type);
  Component& AddComponentByName(const std::string& typeName);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (T* t = detail::ComponentAs<T>(c.get())) return t;
    return nullptr;
  }
  // The components that are a T, without a copy; adding or destroying
  // components of this object while walking it needs GetComponents.
  template <class T>
  ComponentRange<T> ComponentsOf() const {
    return {components_.data(), components_.data() + components_.size()};
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    const ComponentRange<T> found = ComponentsOf<T>();
    return std::vector<T*>(found.begin(), found.end());
  }
  // This object and its descendants in hierarchy order, skipping inactive
  // objects unless asked.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(*this, includeInactive, out);
    return out;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  friend class Scene;
  GameObject() = default;
  template <class T>
  static void CollectInChildren(const GameObject& go, bool includeInactive, std::vector<T*>& out) {
    if (!includeInactive && !go.ActiveInHierarchy()) return;
    for (T* c : go.ComponentsOf<T>()) out.push_back(c);
    for (auto* child : go.transform_->Children()) CollectInChildren<T>(child->GetGameObject(), includeInactive, out);
  }
  Component& Attach(std::unique_ptr<Component> c, const TypeInfo* info);
  // This object and its descendants now belong to `scene`.
  void MoveToScene(Scene& scene);

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  Scene* scene_ = nullptr;
  // Where the world keeps this object, so that removing it needs no search.
  std::size_t slot_ = 0;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
};

template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
