#pragma once
// The world's bookkeeping: what the files implementing World share and
// nothing else sees.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/world.h"

namespace engine {

struct World::Books {
  // Every game object; a scene only orders its roots.
  std::vector<std::unique_ptr<GameObject>> objects;
  // Every behaviour ever added, in creation order (dead handles drop out).
  std::vector<Ref<Behaviour>> behaviours;
  std::vector<Ref<Object>> pendingDestroy;
  int pendingLoad = -1;
  std::optional<std::string> failedSceneLoad;
  int loadDepth = 0;
  bool firstSceneLoaded = false;
  bool shuttingDown = false;
  std::map<std::string, std::unique_ptr<Asset>> assetCache;
  std::map<std::string, Ref<GameObject>> prefabs;
};

namespace detail {
// What the registration functions filled.
std::vector<ModuleRegistration>& RegisteredModules();
std::map<std::type_index, AssetLoader>& AssetLoaders();
std::vector<std::function<void()>>& LaunchHooks();
}  // namespace detail

template <class F>
void World::ForEachBehaviour(F&& fn) {
  // Handles, not pointers: a call in this pass may free a later behaviour.
  std::vector<Ref<Behaviour>> list;
  for (Behaviour* b : LiveBehaviours()) list.emplace_back(b);
  for (const Ref<Behaviour>& r : list) {
    // A behaviour disabled or destroyed earlier in this pass is skipped.
    Behaviour* b = r.Get();
    if (!b || !b->live_) continue;
    fn(*b);
  }
}

}  // namespace engine
