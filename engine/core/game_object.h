#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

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
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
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
    for (auto* c : go.GetComponents<T>()) out.push_back(c);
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
