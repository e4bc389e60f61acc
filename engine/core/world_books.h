#pragma once
// The world's bookkeeping: what the files implementing World share and
// nothing else sees.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/world.h"

namespace engine {

// The live behaviours and the order the frame's passes walk them in.
struct BehaviourPassLists {
  // Active and enabled behaviours, in no order (Behaviour::liveSlot_).
  std::vector<Behaviour*> live;
  // The live behaviours when last sorted, by execution order then creation
  // order; an entry is emptied when its behaviour stops being live and
  // filled again if it comes back before the next sort, so a pass that is
  // running skips what was disabled or destroyed before its turn.
  std::vector<Behaviour*> order;
  // Places in `order` of the behaviours each pass calls.
  std::vector<std::uint32_t> starts;
  std::vector<std::uint32_t> fixedUpdates;
  std::vector<std::uint32_t> updates;
  std::vector<std::uint32_t> lateUpdates;
  // Behaviours joined or left since the last sort.
  bool changed = false;
  // Passes running: none sorts while another walks.
  int depth = 0;
  std::uint64_t generation = 1;
  std::uint64_t nextSequence = 0;
};

struct World::Books {
  // Every game object; a scene only orders its roots. Removed objects leave
  // an empty slot until half the slots are empty.
  std::vector<std::unique_ptr<GameObject>> objects;
  std::size_t emptySlots = 0;
  BehaviourPassLists passes;
  std::vector<Ref<Object>> pendingDestroy;
  int pendingLoad = -1;
  std::optional<std::string> failedSceneLoad;
  int loadDepth = 0;
  bool firstSceneLoaded = false;
  std::map<std::string, std::unique_ptr<Asset>> assetCache;
  std::map<std::string, Ref<GameObject>> prefabs;
};

namespace detail {
// What the registration functions filled.
std::vector<ModuleRegistration>& RegisteredModules();
std::map<std::type_index, AssetLoader>& AssetLoaders();
std::vector<std::function<void()>>& LaunchHooks();
}  // namespace detail

// Every live behaviour, in pass order. A behaviour that a call disables or
// destroys before its turn is skipped; one that a call makes live waits for
// the next pass.
template <class F>
void World::ForEachBehaviour(F&& fn) {
  PreparePasses();
  BehaviourPassLists& p = books_->passes;
  ++p.depth;
  for (std::size_t i = 0; i < p.order.size(); ++i)
    if (Behaviour* b = p.order[i]) fn(*b);
  --p.depth;
}

// The behaviours of one of the lists, those that have started.
template <class F>
void World::RunPass(const std::vector<std::uint32_t>& list, F&& call) {
  PreparePasses();
  BehaviourPassLists& p = books_->passes;
  ++p.depth;
  for (std::size_t i = 0; i < list.size(); ++i) {
    Behaviour* b = p.order[list[i]];
    if (b && b->started_) SafeCall([&] { call(*b); });
  }
  --p.depth;
}

}  // namespace engine
