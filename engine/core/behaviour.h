#pragma once
#include "engine/core/component.h"

namespace engine {

// A component with an enabled flag and the lifecycle calls the frame loop
// makes. Every call but the constructor runs on the main thread, from the
// world's frame loop or from the operation that caused it (SetActive,
// AddComponent, Instantiate, Destroy).
class Behaviour : public Component {
 public:
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy.
  bool IsActiveAndEnabled() const;

  // Creation: once, when the object is first active.
  virtual void Awake() {}
  virtual void OnEnable() {}
  // Before the first frame update after creation.
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool paused) {}
  virtual void OnApplicationFocus(bool focused) {}
  virtual void OnApplicationQuit() {}
  // Editing only: a serialized field changed.
  virtual void OnValidate() {}

  bool HasAwoken() const { return awoken_; }
  bool HasStarted() const { return started_; }

 private:
  friend class World;
  friend class GameObject;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  // OnEnable ran and OnDisable has not run since.
  bool live_ = false;
};

// The usual base of scripted components.
class MonoBehaviour : public Behaviour {};

}  // namespace engine
