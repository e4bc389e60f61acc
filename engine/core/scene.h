#pragma once
#include <string>
#include <vector>

#include "engine/core/transform_list.h"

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
  const TransformList& Roots() const { return roots_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  // Runtime scenes run their objects' lifecycle; the template store of
  // loaded prefabs does not.
  bool IsRuntime() const { return runtime_; }

 private:
  friend class World;
  friend class GameObject;
  friend class Transform;
  void AddRoot(Transform* t) { roots_.Add(t); }
  void RemoveRoot(Transform* t) { roots_.Remove(t); }
  std::string name_;
  int buildIndex_ = -1;
  bool runtime_ = true;
  TransformList roots_;
};

}  // namespace engine
