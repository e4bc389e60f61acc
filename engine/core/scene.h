#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Transform;
class GameObject;

// A loaded scene: its root objects in hierarchy order. The world owns the
// objects; a scene only orders them.
class Scene {
 public:
  const std::string& GetName() const { return name_; }
  // -1 for scenes that are not in the build list (the keep-alive scene,
  // scenes made in code).
  int GetBuildIndex() const { return buildIndex_; }
  std::span<Transform* const> Roots() const { return std::span<Transform* const>(roots_).subspan(head_); }
  std::vector<GameObject*> GetRootGameObjects() const;
  // Runtime scenes run their objects' lifecycle; the template store of
  // loaded prefabs does not.
  bool IsRuntime() const { return runtime_; }

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  void AddRoot(Transform* t) { roots_.push_back(t); }
  void RemoveRoot(Transform* t);
  std::string name_;
  int buildIndex_ = -1;
  bool runtime_ = true;
  // Unloading removes roots from the front one by one; the entries before
  // head_ are gone but not yet erased, so that costs no shift of the rest.
  std::vector<Transform*> roots_;
  std::size_t head_ = 0;
};

}  // namespace engine
