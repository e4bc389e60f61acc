#pragma once
#include <cstdint>
#include <type_traits>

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
  // The world's books: its place among the live behaviours and in the order
  // the passes walk (valid while passGeneration_ is the world's), and when
  // it was added, which orders behaviours of equal execution order.
  std::uint32_t liveSlot_ = 0;
  std::uint32_t passSlot_ = 0;
  std::uint64_t passGeneration_ = 0;
  std::uint64_t sequence_ = 0;
};

// The frame loop's calls that a behaviour type may override.
inline constexpr std::uint8_t kCallStart = 1;
inline constexpr std::uint8_t kCallFixedUpdate = 2;
inline constexpr std::uint8_t kCallUpdate = 4;
inline constexpr std::uint8_t kCallLateUpdate = 8;
inline constexpr std::uint8_t kAllBehaviourCalls = 15;

namespace detail {
template <class P>
constexpr bool OverridesCall(P) {
  return !std::is_same_v<P, void (Behaviour::*)()>;
}
}  // namespace detail

// Which of those calls T (or a base between it and Behaviour) declares
// itself: the pointer to a member that no class below Behaviour declares is
// Behaviour's. A name that is overloaded or hidden counts as overridden.
template <class T>
constexpr std::uint8_t BehaviourCallsOf() {
  unsigned calls = kAllBehaviourCalls;
  if constexpr (requires { &T::Start; }) calls &= detail::OverridesCall(&T::Start) ? ~0u : ~unsigned{kCallStart};
  if constexpr (requires { &T::FixedUpdate; })
    calls &= detail::OverridesCall(&T::FixedUpdate) ? ~0u : ~unsigned{kCallFixedUpdate};
  if constexpr (requires { &T::Update; }) calls &= detail::OverridesCall(&T::Update) ? ~0u : ~unsigned{kCallUpdate};
  if constexpr (requires { &T::LateUpdate; })
    calls &= detail::OverridesCall(&T::LateUpdate) ? ~0u : ~unsigned{kCallLateUpdate};
  return static_cast<std::uint8_t>(calls);
}

// The usual base of scripted components.
class MonoBehaviour : public Behaviour {};

}  // namespace engine
