#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;
class World;
struct TypeInfo;

// A part of a game object. Owned by its game object; everything else holds
// Ref<> handles to it.
class Component : public Object {
 public:
  ~Component() override;

  GameObject& GetGameObject() const { return *gameObject_; }
  Transform& GetTransform() const;
  World& GetWorld() const;
  const std::string& GetTag() const;
  bool CompareTag(const std::string& tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  Ref<T> GetComponentRef() const {
    return Ref<T>(GetComponent<T>());
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // The registered type of this component; set when it is created through
  // the registry or AddComponent.
  const TypeInfo* GetTypeInfo() const { return typeInfo_; }

  // Called by the engine when the object is destroyed (after OnDisable).
  virtual void OnComponentDestroyed() {}

 private:
  friend class GameObject;
  friend class World;
  friend class ObjectLists;
  GameObject* gameObject_ = nullptr;
  const TypeInfo* typeInfo_ = nullptr;
  // Where the world's list of this component's type keeps it.
  std::size_t bucketSlot_ = 0;
};

}  // namespace engine
