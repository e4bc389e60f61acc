/*
 * Forwards static calls to whichever world World::Current() returns at that moment, and keeps no
 * state of its own. Time, settings, scenes, random numbers and object lookups therefore follow the
 * current world when it changes. Setters write straight into that world's state, where the
 * matching getters read them back.
 */
#pragma once
// The static faces of the running world, named the way scripts expect them.
#include <string>

#include "engine/core/world.h"

namespace engine {

struct Time {
  // Scaled frame time; inside a physics step, the fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  static float FixedDeltaTime() { return World::Current().Time().fixedDeltaTime; }
  static float TimeScale() { return World::Current().Time().timeScale; }
  // Changes the stored scale and nothing else here; DeltaTime reads the stored frame time, so this
  // call does not recompute it.
  static void SetTimeScale(float s) { World::Current().Time().timeScale = s; }
  static double TimeSinceStart() { return World::Current().Time().time; }
  static double UnscaledTime() { return World::Current().Time().unscaledTime; }
  static double RealtimeSinceStartup() { return World::Current().Time().realtimeSinceStartup; }
  static int FrameCount() { return World::Current().Time().frameCount; }
};

struct SceneManager {
  static void LoadScene(int buildIndex) { World::Current().LoadScene(buildIndex); }
  static Scene& GetActiveScene() { return World::Current().GetActiveScene(); }
  static int SceneCountInBuildSettings() { return World::Current().SceneCountInBuildSettings(); }
};

struct Application {
  static void SetTargetFrameRate(int fps) { World::Current().Settings().targetFrameRate = fps; }
  static int TargetFrameRate() { return World::Current().Settings().targetFrameRate; }
};

struct QualitySettings {
  static void SetVSyncCount(int n) { World::Current().Settings().vSyncCount = n; }
  static int VSyncCount() { return World::Current().Settings().vSyncCount; }
};

struct Screen {
  static int Width() { return World::Current().Settings().screenWidth; }
  static int Height() { return World::Current().Settings().screenHeight; }
};

// Draws from the current world, not from a generator of its own. The upper bound is left out:
// Range(0, 3) gives 0, 1 or 2.
struct Random {
  // Integer in [min, max).
  static int Range(int min, int max) { return World::Current().RandomRange(min, max); }
};

template <class T>
T* FindObjectOfType() {
  return World::Current().FindObjectOfType<T>();
}
template <class T>
std::vector<T*> FindObjectsOfType() {
  return World::Current().FindObjectsOfType<T>();
}
inline void Destroy(Object* o) { World::Current().Destroy(o); }
// Lets callers pass a Ref directly; the pointer it yields takes the same route as in the overload
// above.
template <class T>
void Destroy(const Ref<T>& r) {
  World::Current().Destroy(r.Get());
}
inline void DontDestroyOnLoad(GameObject& go) { World::Current().DontDestroyOnLoad(go); }
inline GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr,
                               bool worldPositionStays = true) {
  return World::Current().Instantiate(original, parent, worldPositionStays);
}

}  // namespace engine
