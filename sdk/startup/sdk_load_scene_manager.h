#pragma once
// The start-up scene's manager. When it starts it waits for the network,
// loads the SDK initialisers, builds the consent state, initialises every
// SDK and binds the facades, runs the callbacks registered to follow, keeps
// the start-up scene up for at least 3 s of its own frame time and then
// loads the next scene of the build list. The sequence catches nothing but
// a failing SDK initialiser: any other failure ends it, logged as an error,
// and the app stays in the start-up scene.
#include <functional>
#include <vector>

#include "engine/async/task.h"
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"

namespace Tollovin::SDKManagement::Runtime {

class SDKLoadSceneManager : public engine::MonoBehaviour {
 public:
  SDKLoadSceneManager();
  static void Reflect(engine::TypeBuilder<SDKLoadSceneManager>& t);

  // Run once SDK initialisation is done, in the order added, on a copy of
  // the list; then the list is emptied, also of what was added meanwhile.
  // One list for the whole run: scene loads do not touch it. Main thread.
  static inline std::vector<std::function<void()>> OnInitializedSDK;

 protected:
  void Start() override;
  void Update() override;

 private:
  engine::Task<> StartSequence();

  float _minLoadTime;
  float _loadTime;
};

}  // namespace Tollovin::SDKManagement::Runtime
