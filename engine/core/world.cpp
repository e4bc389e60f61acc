// The world made and gone: registration, construction, teardown, the current
// world, and the application messages.
#include "engine/core/world.h"

#include <algorithm>
#include <cstdlib>

#include "engine/core/log.h"
#include "engine/core/world_books.h"

namespace engine {

namespace {
// Every world that exists, oldest first. The newest is the current one, so
// destroying worlds in any order never leaves the statics on a freed one.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> list;
  return list;
}
}  // namespace

namespace detail {
std::vector<ModuleRegistration>& RegisteredModules() {
  // Built on first use, so a registration made while other statics are still being initialised
  // finds it ready.
  static std::vector<ModuleRegistration> list;
  return list;
}
std::map<std::type_index, AssetLoader>& AssetLoaders() {
  static std::map<std::type_index, AssetLoader> map;
  return map;
}
std::vector<std::function<void()>>& LaunchHooks() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace detail

void RegisterModule(ModuleRegistration r) {
  for (const ModuleRegistration& m : detail::RegisteredModules())
    if (m.name == r.name) throw InvalidOperationException("the module '" + r.name + "' is registered twice");
  detail::RegisteredModules().push_back(std::move(r));
}

void RegisterAssetLoader(std::type_index type, AssetLoader loader) {
  if (!detail::AssetLoaders().emplace(type, std::move(loader)).second)
    throw InvalidOperationException("a second asset loader for " + DemangledName(type.name()));
}

void RegisterLaunchHook(std::function<void()> hook) { detail::LaunchHooks().push_back(std::move(hook)); }

std::string World::DefaultAssetsRoot() {
  // The environment variable wins whenever it is set, even to an empty value.
  if (const char* env = std::getenv("PROTOPLAY_ASSETS")) return env;
  return std::string(PROTOPLAY_SOURCE_DIR) + "/assets";
}

World::World(std::string assetsRoot) : assetsRoot_(std::move(assetsRoot)), books_(std::make_unique<Books>()) {
  // Listed before the modules are made, so their constructors already get this world from Current.
  LiveWorlds().push_back(this);
  auto make = [this](const std::string& name, bool runtime) {
    scenes_.push_back(std::make_unique<Scene>());
    scenes_.back()->name_ = name;
    scenes_.back()->runtime_ = runtime;
    return scenes_.back().get();
  };
  keepAlive_ = make("DontDestroyOnLoad", true);
  prefabStore_ = make("PrefabStore", false);
  activeScene_ = make("Untitled", true);
  // Sorts a copy, leaving the registration order intact for the next world. Orders 10, 5, 10 run
  // as 5, the first 10, the second 10. Modules are added one by one, so a constructor can reach
  // through GetModule those made before it, but not those after.
  auto regs = detail::RegisteredModules();
  std::stable_sort(regs.begin(), regs.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& r : regs) modules_.push_back(r.create(*this));
}

// The order matters. Runtime scenes unload while the modules still work, then the modules drop
// their references before the remaining objects are freed. Modules outlive those objects, and
// assets outlive the modules. The world leaves the live list last, so until then Current can still
// return it.
World::~World() {
  for (auto& s : scenes_)
    if (s->IsRuntime()) UnloadScene(*s);
  for (auto& m : modules_) m->OnShutdown();
  // What is left (templates, objects made by the last calls) goes unlisted.
  objectLists_.Clear();
  books_->passes = {};
  books_->objects.clear();
  modules_.clear();
  books_->assetCache.clear();
  ownedAssets_.clear();
  std::erase(LiveWorlds(), this);
}

World& World::Current() {
  if (LiveWorlds().empty()) throw InvalidOperationException("no world is running");
  return *LiveWorlds().back();
}

World* World::CurrentOrNull() { return LiveWorlds().empty() ? nullptr : LiveWorlds().back(); }

void World::LogFailure(const std::exception& e) { Debug::LogError(e.what()); }

int World::RandomRange(int min, int max) {
  if (max <= min) return min;
  // The distribution includes both ends, hence max - 1: (0, 3) yields 0, 1 or 2. The early return
  // above draws nothing, so an empty range does not advance the random sequence.
  return std::uniform_int_distribution<int>(min, max - 1)(random_);
}

void World::SendApplicationPause(bool paused) {
  // Each call is wrapped on its own, so one behaviour throwing a std::exception does not keep the
  // message from the rest.
  ForEachBehaviour([&](Behaviour& b) { SafeCall([&] { b.OnApplicationPause(paused); }); });
}

void World::SendApplicationFocus(bool focused) {
  ForEachBehaviour([&](Behaviour& b) { SafeCall([&] { b.OnApplicationFocus(focused); }); });
}

void World::SendApplicationQuit() {
  ForEachBehaviour([&](Behaviour& b) { SafeCall([&] { b.OnApplicationQuit(); }); });
}

}  // namespace engine
