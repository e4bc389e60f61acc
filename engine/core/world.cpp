#include "engine/core/world.h"

#include <algorithm>
#include <fstream>

#include "engine/core/log.h"
#include "engine/core/registry.h"
#include "engine/core/scene_file.h"

namespace engine {

namespace {
// Every world that exists, oldest first. The newest is the current one, so
// destroying worlds in any order never leaves the statics on a freed one.
std::vector<World*>& LiveWorlds() {
  static std::vector<World*> list;
  return list;
}

std::vector<ModuleRegistration>& Modules() {
  static std::vector<ModuleRegistration> list;
  return list;
}
std::map<std::type_index, AssetLoader>& Loaders() {
  static std::map<std::type_index, AssetLoader> map;
  return map;
}
std::vector<std::function<void()>>& LaunchHooks() {
  static std::vector<std::function<void()>> list;
  return list;
}
}  // namespace

void RegisterModule(ModuleRegistration r) {
  for (const ModuleRegistration& m : Modules())
    if (m.name == r.name) throw InvalidOperationException("the module '" + r.name + "' is registered twice");
  Modules().push_back(std::move(r));
}
void RegisterAssetLoader(std::type_index type, AssetLoader loader) {
  if (!Loaders().emplace(type, std::move(loader)).second)
    throw InvalidOperationException("a second asset loader for " + DemangledName(type.name()));
}
void RegisterLaunchHook(std::function<void()> hook) { LaunchHooks().push_back(std::move(hook)); }

std::string World::DefaultAssetsRoot() {
  if (const char* env = std::getenv("PROTOPLAY_ASSETS")) return env;
  return std::string(PROTOPLAY_SOURCE_DIR) + "/assets";
}

World::World(std::string assetsRoot) : assetsRoot_(std::move(assetsRoot)) {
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
  auto regs = Modules();
  std::stable_sort(regs.begin(), regs.end(), [](auto& a, auto& b) { return a.order < b.order; });
  for (auto& r : regs) modules_.push_back(r.create(*this));
}

World::~World() {
  shuttingDown_ = true;
  for (auto& s : scenes_)
    if (s->IsRuntime()) UnloadScene(*s);
  for (auto& m : modules_) m->OnShutdown();
  objects_.clear();
  modules_.clear();
  assetCache_.clear();
  ownedAssets_.clear();
  std::erase(LiveWorlds(), this);
}

World& World::Current() {
  if (LiveWorlds().empty()) throw InvalidOperationException("no world is running");
  return *LiveWorlds().back();
}
World* World::CurrentOrNull() { return LiveWorlds().empty() ? nullptr : LiveWorlds().back(); }

void World::SafeCall(const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Debug::LogError(e.what());
  }
}

int World::RandomRange(int min, int max) {
  if (max <= min) return min;
  return std::uniform_int_distribution<int>(min, max - 1)(random_);
}

// ---------------------------------------------------------------- frame loop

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

std::vector<Behaviour*> World::LiveBehaviours() {
  std::vector<Behaviour*> list;
  for (auto& r : behaviours_)
    if (Behaviour* b = r.Get(); b && b->live_) list.push_back(b);
  std::stable_sort(list.begin(), list.end(), [](Behaviour* a, Behaviour* b) {
    const int oa = a->GetTypeInfo() ? a->GetTypeInfo()->executionOrder : 0;
    const int ob = b->GetTypeInfo() ? b->GetTypeInfo()->executionOrder : 0;
    return oa < ob;
  });
  return list;
}

void World::RunStarts() {
  ForEachBehaviour([this](Behaviour& b) {
    if (b.started_) return;
    b.started_ = true;
    SafeCall([&] { b.Start(); });
  });
}

void World::Tick(double seconds) {
  inFrame_ = true;
  // 1. clocks
  const float clamped = static_cast<float>(std::min(seconds, static_cast<double>(time_.maximumDeltaTime)));
  time_.unscaledDeltaTime = static_cast<float>(seconds);
  time_.deltaTime = clamped * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += seconds;
  time_.realtimeSinceStartup += seconds;
  time_.frameCount++;
  // 2. input and pointer events
  for (auto& m : modules_) SafeCall([&] { m->OnInput(); });
  // 3. starts
  RunStarts();
  // 4. fixed steps
  time_.fixedAccumulator += time_.deltaTime;
  while (time_.fixedAccumulator >= time_.fixedDeltaTime - 1e-7) {
    time_.fixedAccumulator -= time_.fixedDeltaTime;
    time_.inFixedStep = true;
    ForEachBehaviour([this](Behaviour& b) {
      if (b.started_) SafeCall([&] { b.FixedUpdate(); });
    });
    for (auto& m : modules_) SafeCall([&] { m->OnFixedStep(); });
    time_.fixedTime += time_.fixedDeltaTime;
    time_.inFixedStep = false;
  }
  // 5. frame updates
  ForEachBehaviour([this](Behaviour& b) {
    if (b.started_) SafeCall([&] { b.Update(); });
  });
  // 6. continuations
  for (auto& m : modules_) SafeCall([&] { m->OnContinuations(); });
  // 7. late updates
  ForEachBehaviour([this](Behaviour& b) {
    if (b.started_) SafeCall([&] { b.LateUpdate(); });
  });
  // 8. rebuild and draw
  for (auto& m : modules_) SafeCall([&] { m->OnRender(); });
  // 9. end of frame
  FlushDestroys();
  if (pendingLoad_ >= 0) {
    const int index = std::exchange(pendingLoad_, -1);
    try {
      DoLoadScene(index);
    } catch (const std::exception& e) {
      FailSceneLoad("scene build index " + std::to_string(index) + " did not load: " + e.what());
    }
  }
  inFrame_ = false;
}

void World::RunSeconds(double seconds) {
  const int frames = static_cast<int>(seconds / kHeadlessFrame + 0.5);
  RunFrames(frames);
}

// ---------------------------------------------------------- behaviours

void World::OnComponentAdded(Component& c) {
  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  behaviours_.push_back(Ref<Behaviour>(b));
  if (loadDepth_ > 0) return;
  if (!c.GetGameObject().ActiveInHierarchy()) return;
  b->awoken_ = true;
  SafeCall([&] { b->Awake(); });
  if (b->enabled_ && !b->live_ && c.GetGameObject().ActiveInHierarchy()) ActivateBehaviour(*b);
}

void World::ActivateBehaviour(Behaviour& b) {
  b.live_ = true;
  SafeCall([&] { b.OnEnable(); });
}

void World::DeactivateBehaviour(Behaviour& b) {
  b.live_ = false;
  for (auto& m : modules_) m->OnBehaviourDisabled(b);
  SafeCall([&] { b.OnDisable(); });
}

void World::OnHierarchyActivation(GameObject& root, bool nowActive) {
  if (loadDepth_ > 0) return;
  // Children are walked on a copy: a call may re-parent or add objects.
  std::vector<Component*> comps;
  for (auto& c : root.Components()) comps.push_back(c.get());
  for (Component* c : comps) {
    auto* b = dynamic_cast<Behaviour*>(c);
    if (!b) continue;
    if (nowActive) {
      if (!root.ActiveInHierarchy()) return;
      if (!b->awoken_) {
        b->awoken_ = true;
        SafeCall([&] { b->Awake(); });
      }
      if (b->enabled_ && !b->live_ && root.ActiveInHierarchy()) ActivateBehaviour(*b);
    } else if (b->live_) {
      DeactivateBehaviour(*b);
    }
  }
  std::vector<Transform*> children = root.GetTransform().Children();
  for (Transform* child : children)
    if (child->GetGameObject().ActiveSelf()) OnHierarchyActivation(child->GetGameObject(), nowActive);
}

void Behaviour::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  World& w = GetWorld();
  if (enabled && awoken_ && !live_ && GetGameObject().ActiveInHierarchy()) w.ActivateBehaviour(*this);
  if (!enabled && live_) w.DeactivateBehaviour(*this);
}

bool Behaviour::IsActiveAndEnabled() const { return enabled_ && GetGameObject().ActiveInHierarchy(); }

// ------------------------------------------------------------- objects

GameObject& World::CreateGameObject(const std::string& name, bool rect, Scene* scene) {
  std::unique_ptr<GameObject> go(new GameObject());
  GameObject& ref = *go;
  ref.SetName(name);
  ref.scene_ = scene ? scene : activeScene_;
  objects_.push_back(std::move(go));
  if (rect)
    ref.AddComponent<RectTransform>();
  else
    ref.AddComponent<Transform>();
  ref.scene_->AddRoot(ref.transform_);
  return ref;
}

void World::Destroy(Object* object) {
  if (!object || object->IsDestroyPending()) return;
  if (dynamic_cast<Transform*>(object))
    throw InvalidOperationException("a transform cannot be destroyed on its own; destroy its game object");
  object->MarkDestroyPending();
  pendingDestroy_.push_back(Ref<Object>(object));
}

void World::FlushDestroys() {
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(pendingDestroy_);
    for (auto& r : batch) {
      Object* o = r.Get();
      if (!o) continue;
      if (auto* go = dynamic_cast<GameObject*>(o))
        DestroyNow(*go);
      else if (auto* c = dynamic_cast<Component*>(o))
        DestroyComponentNow(*c);
      else if (auto* a = dynamic_cast<Asset*>(o))
        DestroyAssetNow(*a);
    }
  }
  std::erase_if(behaviours_, [](const Ref<Behaviour>& r) { return !r; });
}

void World::DestroyComponentNow(Component& c) {
  if (auto* b = dynamic_cast<Behaviour*>(&c)) {
    if (b->live_) DeactivateBehaviour(*b);
    if (b->awoken_) SafeCall([&] { b->OnDestroy(); });
  }
  for (auto& m : modules_) m->OnObjectDestroyed(c);
  c.OnComponentDestroyed();
  auto& list = c.GetGameObject().components_;
  std::erase_if(list, [&](const std::unique_ptr<Component>& p) { return p.get() == &c; });
}

void World::DestroyNow(GameObject& go) {
  // Gather the subtree first: children go with their parent.
  std::vector<GameObject*> tree;
  std::function<void(GameObject&)> gather = [&](GameObject& g) {
    tree.push_back(&g);
    for (Transform* t : g.GetTransform().Children()) gather(t->GetGameObject());
  };
  gather(go);
  // The calls below may add or remove components: walk handles to them.
  auto components = [](GameObject& g) {
    std::vector<Ref<Component>> list;
    for (auto& c : g.Components()) list.emplace_back(c.get());
    return list;
  };
  for (GameObject* g : tree)
    for (const Ref<Component>& c : components(*g))
      if (auto* b = dynamic_cast<Behaviour*>(c.Get()); b && b->live_) DeactivateBehaviour(*b);
  for (GameObject* g : tree) {
    for (const Ref<Component>& c : components(*g))
      if (auto* b = dynamic_cast<Behaviour*>(c.Get()); b && b->awoken_) SafeCall([&] { b->OnDestroy(); });
    for (const Ref<Component>& c : components(*g)) {
      if (!c) continue;
      for (auto& m : modules_) m->OnObjectDestroyed(*c.Get());
      c.Get()->OnComponentDestroyed();
    }
    for (auto& m : modules_) m->OnObjectDestroyed(*g);
  }
  go.GetTransform().DetachFromParent();
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) RemoveObject(**it);
}

void World::RemoveObject(GameObject& go) {
  auto it = std::find_if(objects_.begin(), objects_.end(), [&](auto& p) { return p.get() == &go; });
  if (it != objects_.end()) objects_.erase(it);
}

void World::DontDestroyOnLoad(GameObject& object) {
  Transform& root = object.GetTransform().Root();
  GameObject& rootObject = root.GetGameObject();
  if (rootObject.scene_ == keepAlive_) return;
  rootObject.scene_->RemoveRoot(&root);
  keepAlive_->AddRoot(&root);
  rootObject.MoveToScene(*keepAlive_);
}

std::vector<Scene*> World::LoadedScenes() {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->IsRuntime() && s.get() != keepAlive_) out.push_back(s.get());
  out.push_back(keepAlive_);
  return out;
}

Scene& World::CreateScene(const std::string& name, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>());
  Scene* s = scenes_.back().get();
  s->name_ = name;
  s->buildIndex_ = buildIndex;
  activeScene_ = s;
  return *s;
}

GameObject* World::FindByPath(const std::string& path) {
  for (Scene* s : LoadedScenes())
    for (Transform* root : s->Roots()) {
      std::function<GameObject*(GameObject&)> walk = [&](GameObject& g) -> GameObject* {
        if (g.Path() == path) return &g;
        for (Transform* t : g.GetTransform().Children())
          if (GameObject* f = walk(t->GetGameObject())) return f;
        return nullptr;
      };
      if (GameObject* f = walk(root->GetGameObject())) return f;
    }
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  for (Transform* t : FindObjectsOfType<Transform>())
    if (t->GetGameObject().CompareTag(tag)) out.push_back(&t->GetGameObject());
  return out;
}

// --------------------------------------------------------------- instantiate

namespace {
class CloneMap : public CopyContext {
 public:
  std::map<Object*, Object*> map;
  Object* Remap(Object* s) override {
    auto it = map.find(s);
    return it == map.end() ? s : it->second;
  }
};
}  // namespace

GameObject& World::CloneForLoad(const GameObject& original, Scene& scene) {
  CloneMap clones;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  // No creation calls while copying; on a failure the partial copy goes.
  struct LoadScope {
    World& w;
    GameObject* root = nullptr;
    bool done = false;
    explicit LoadScope(World& w) : w(w) { ++w.loadDepth_; }
    ~LoadScope() {
      if (!done && root) w.DestroyNow(*root);
      --w.loadDepth_;
    }
  } scope(*this);
  std::function<GameObject&(const GameObject&, Transform*)> cloneTree = [&](const GameObject& src,
                                                                            Transform* into) -> GameObject& {
    GameObject& dst = CreateGameObject(src.GetName(), src.GetRectTransform() != nullptr, &scene);
    if (!into) scope.root = &dst;
    dst.tag_ = src.tag_;
    dst.layer_ = src.layer_;
    dst.activeSelf_ = src.activeSelf_;
    clones.map[const_cast<GameObject*>(&src)] = &dst;
    clones.map[&src.GetTransform()] = &dst.GetTransform();
    if (into) {
      scene.RemoveRoot(dst.transform_);
      dst.transform_->parent_ = into;
      into->children_.push_back(dst.transform_);
    }
    for (auto& c : src.Components()) {
      if (c.get() == src.transform_) continue;
      const TypeInfo* info = c->GetTypeInfo();
      if (!info || !info->create) continue;
      std::unique_ptr<Object> obj = info->create();
      std::unique_ptr<Component> comp(dynamic_cast<Component*>(obj.release()));
      if (auto* b = dynamic_cast<Behaviour*>(comp.get())) b->enabled_ = dynamic_cast<Behaviour*>(c.get())->enabled_;
      clones.map[c.get()] = &dst.Attach(std::move(comp), info);
    }
    pairs.emplace_back(&src, &dst);
    for (Transform* child : src.GetTransform().Children()) cloneTree(child->GetGameObject(), dst.transform_);
    return dst;
  };
  GameObject& root = cloneTree(original, nullptr);
  for (auto& [src, dst] : pairs) {
    for (std::size_t i = 0; i < src->Components().size(); ++i) {
      Component* sc = src->Components()[i].get();
      Component* dc = dynamic_cast<Component*>(clones.Remap(sc));
      const TypeInfo* info = sc->GetTypeInfo();
      if (!info || dc == sc) continue;
      for (const FieldInfo& f : info->fields)
        if (f.serialized && f.copy) f.copy(info->self(sc), info->self(dc), clones);
    }
    const Transform& st = src->GetTransform();
    Transform& dt = dst->GetTransform();
    if (src != &original) dt.SetLocalPosition(st.GetLocalPosition());
    dt.SetLocalRotation(st.GetLocalRotation());
    dt.SetLocalScale(st.GetLocalScale());
  }
  Transform& rt = root.GetTransform();
  rt.SetPosition(original.GetTransform().GetPosition());
  rt.SetRotation(original.GetTransform().GetRotation());
  scope.done = true;
  return root;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  GameObject& root = CloneForLoad(original, *activeScene_);
  root.SetName(original.GetName() + "(Clone)");
  if (parent) root.GetTransform().SetParent(parent, worldPositionStays);
  if (root.ActiveInHierarchy()) OnHierarchyActivation(root, true);
  return root;
}

void World::DestroyImmediate(GameObject& go) { DestroyNow(go); }

GameObject* World::FindPrefab(const std::string& path) {
  auto it = prefabs_.find(path);
  return it == prefabs_.end() ? nullptr : it->second.Get();
}

void World::AddPrefab(const std::string& path, GameObject& root) { prefabs_[path] = Ref<GameObject>(&root); }

GameObject& World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  GameObject& go = Instantiate(original, parent, true);
  go.GetTransform().SetPosition(position);
  go.GetTransform().SetRotation(rotation);
  return go;
}

// ------------------------------------------------------------------- scenes

void World::LoadBuildListFile(const std::string& path) { buildList_ = ReadBuildList(*this, path); }

void World::CheckBuildIndex(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings())
    throw ArgumentException("scene build index " + std::to_string(buildIndex) + " is outside the build list of " +
                            std::to_string(SceneCountInBuildSettings()) + " scene(s)");
}

void World::LoadScene(int buildIndex) {
  try {
    CheckBuildIndex(buildIndex);
  } catch (const ArgumentException& e) {
    FailSceneLoad(e.what());
    return;
  }
  pendingLoad_ = buildIndex;
}

void World::FailSceneLoad(const std::string& message) {
  Debug::LogError(message);
  if (!failedSceneLoad_) failedSceneLoad_ = message;
}

void World::LoadSceneImmediate(int buildIndex) {
  CheckBuildIndex(buildIndex);
  DoLoadScene(buildIndex);
}

void World::UnloadScene(Scene& scene) {
  std::vector<Transform*> roots = scene.Roots();
  for (Transform* t : roots) DestroyNow(t->GetGameObject());
  std::erase_if(behaviours_, [](const Ref<Behaviour>& r) { return !r; });
}

void World::DoLoadScene(int buildIndex) {
  // Objects destroyed during the unload's calls go with the old scene.
  std::vector<Scene*> old;
  for (auto& s : scenes_)
    if (s->IsRuntime() && s.get() != keepAlive_) old.push_back(s.get());
  // Objects made by the unload's own calls land in the old scenes too:
  // unload until nothing is left in them.
  for (bool again = true; again;) {
    for (Scene* s : old) UnloadScene(*s);
    FlushDestroys();
    again = std::any_of(old.begin(), old.end(), [](Scene* s) { return !s->Roots().empty(); });
  }
  std::erase_if(scenes_, [&](auto& s) { return std::find(old.begin(), old.end(), s.get()) != old.end(); });
  const SceneEntry& entry = buildList_.at(static_cast<std::size_t>(buildIndex));
  Scene& scene = CreateScene(entry.name, buildIndex);
  if (entry.build)
    entry.build(*this);
  else
    LoadSceneFile(*this, entry.path, scene);
  if (!firstSceneLoaded_) {
    firstSceneLoaded_ = true;
    for (auto& hook : LaunchHooks()) SafeCall(hook);
  }
}

void World::BeginLoad() { ++loadDepth_; }

void World::EndLoad(const std::vector<GameObject*>& roots) {
  --loadDepth_;
  for (GameObject* g : roots)
    if (g->ActiveInHierarchy()) OnHierarchyActivation(*g, true);
}

// ------------------------------------------------------------------- assets

Asset* World::LoadAsset(const std::string& path, std::type_index type) {
  // The loader of the type itself, else of its most derived registered base.
  const AssetLoader* loader = nullptr;
  std::type_index loaderType = type;
  if (auto it = Loaders().find(type); it != Loaders().end()) {
    loader = &it->second;
  } else if (const TypeInfo* info = Registry::Instance().Find(type)) {
    for (auto& [t, l] : Loaders()) {
      if (!info->DerivesFrom(t)) continue;
      const TypeInfo* candidate = Registry::Instance().Find(t);
      if (!loader || (candidate && candidate->DerivesFrom(loaderType))) {
        loader = &l;
        loaderType = t;
      }
    }
  }
  if (!loader) throw SceneLoadError("no loader for assets of type " + DemangledName(type.name()));
  // Keyed by loader, not by the type asked for: a file asked for as a base
  // and as a derived type is one asset.
  const std::string key = path + "#" + loaderType.name();
  if (auto it = assetCache_.find(key); it != assetCache_.end()) return it->second.get();
  std::unique_ptr<Asset> asset = (*loader)(*this, path);
  asset->SetAssetPath(path);
  if (asset->GetName().empty()) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    asset->SetName(name);
  }
  Asset* raw = asset.get();
  assetCache_[key] = std::move(asset);
  return raw;
}

void World::DestroyAssetNow(Asset& asset) {
  for (auto& m : modules_) m->OnObjectDestroyed(asset);
  std::erase_if(assetCache_, [&](auto& entry) { return entry.second.get() == &asset; });
  std::erase_if(ownedAssets_, [&](auto& owned) { return owned.get() == &asset; });
}

// -------------------------------------------------------------- application

void World::SendApplicationPause(bool paused) {
  ForEachBehaviour([&](Behaviour& b) { SafeCall([&] { b.OnApplicationPause(paused); }); });
}
void World::SendApplicationFocus(bool focused) {
  ForEachBehaviour([&](Behaviour& b) { SafeCall([&] { b.OnApplicationFocus(focused); }); });
}
void World::SendApplicationQuit() {
  ForEachBehaviour([&](Behaviour& b) { SafeCall([&] { b.OnApplicationQuit(); }); });
}

}  // namespace engine
