#pragma once
// The engine instance: scenes and their objects, the frame loop, time, the
// build list, settings and the modules that plug into the loop.
//
// Everything runs on the main thread. System code reaches the world that is
// running through the static facades (Time, SceneManager, Application, ...),
// which read World::Current(), the way scripts reach an engine's statics.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object_lists.h"
#include "engine/core/scene.h"

namespace engine {

class World;

// A subsystem that joins the frame loop (physics, tweens, input, canvases,
// ...). Every world makes one of each registered module at construction.
class WorldModule {
 public:
  virtual ~WorldModule() = default;
  // Step 3: read input and deliver pointer events.
  virtual void OnInput() {}
  // Step 4, after the behaviours' physics-step calls of one fixed step.
  virtual void OnFixedStep() {}
  // Step 6: continuations whose time has come, in module order.
  virtual void OnContinuations() {}
  // Step 8: rebuild what is dirty, then draw.
  virtual void OnRender() {}
  // An object (game object or component) is about to be freed.
  virtual void OnObjectDestroyed(Object& object) {}
  // A behaviour stopped being active and enabled (routines stop with it).
  virtual void OnBehaviourDisabled(Behaviour& behaviour) {}
  // The world is shutting down: drop everything that refers to objects.
  virtual void OnShutdown() {}
};

struct ModuleRegistration {
  std::string name;
  // Lower runs first inside every phase; modules of equal order run in the
  // order they were registered, which the fixed order of the registration
  // functions makes the same in every program.
  int order;
  std::function<std::unique_ptr<WorldModule>(World&)> create;
};
// Every world constructed afterwards makes one of the module. A name that is
// already registered throws: a registration function ran twice.
void RegisterModule(ModuleRegistration registration);
template <class M>
void RegisterModule(const std::string& name, int order) {
  RegisterModule({name, order, [](World& w) { return std::make_unique<M>(w); }});
}

// One entry of the build list: a scene file under assets/, or a scene built
// in code (tests).
struct SceneEntry {
  std::string name;
  std::string path;
  std::function<void(World&)> build;
};

struct TimeState {
  float deltaTime = 0;
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  float maximumDeltaTime = 1.0f / 3.0f;
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  double realtimeSinceStartup = 0;
  int frameCount = 0;
  bool inFixedStep = false;
  double fixedAccumulator = 0;
};

struct AppSettings {
  int targetFrameRate = -1;
  int vSyncCount = 1;
  bool multiTouchEnabled = true;
  int screenWidth = 1080;
  int screenHeight = 1920;
};

class World {
 public:
  // Headless worlds are deterministic: every frame is exactly 1/60 s.
  static constexpr double kHeadlessFrame = 1.0 / 60.0;

  explicit World(std::string assetsRoot = DefaultAssetsRoot());
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world that system code's statics refer to: the last one
  // constructed and not yet destroyed.
  static World& Current();
  static World* CurrentOrNull();
  static std::string DefaultAssetsRoot();

  // --- frame loop ---------------------------------------------------------
  // Runs one frame in the fixed order; `seconds` is the real time that has
  // passed since the previous frame.
  void Tick(double seconds = kHeadlessFrame);
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) Tick();
  }
  void RunSeconds(double seconds);
  TimeState& Time() { return time_; }
  AppSettings& Settings() { return settings_; }

  // --- build list and scenes ---------------------------------------------
  void SetBuildList(std::vector<SceneEntry> entries) { buildList_ = std::move(entries); }
  // Reads {"scenes": [...]} from a file under the assets root.
  void LoadBuildListFile(const std::string& path);
  const std::vector<SceneEntry>& BuildList() const { return buildList_; }
  int SceneCountInBuildSettings() const { return static_cast<int>(buildList_.size()); }
  // Loads a build-list scene now (used to start a run); runs the launch hook
  // after the first one.
  void LoadSceneImmediate(int buildIndex);
  // Asks for a single-scene load at the end of this frame. A load that cannot
  // be done (an index outside the build list, or a scene that fails to load
  // at the end of the frame) is logged as an error line naming the build
  // index, and kept for TakeFailedSceneLoad; the frames go on.
  void LoadScene(int buildIndex);
  // The message of the first such failure since the last call, which it
  // forgets, or nothing.
  std::optional<std::string> TakeFailedSceneLoad();
  Scene& GetActiveScene() { return *activeScene_; }
  Scene& KeepAliveScene() { return *keepAlive_; }
  std::vector<Scene*> LoadedScenes();
  // An empty runtime scene outside the build list, made active (tests).
  Scene& CreateScene(const std::string& name, int buildIndex = -1);

  // --- objects -------------------------------------------------------------
  GameObject& CreateGameObject(const std::string& name, bool rect = false, Scene* scene = nullptr);
  // Deep copy with every serialized field; references into the copied tree
  // are moved to the copy. Keeps the template's world placement unless a
  // parent is given with worldPositionStays false.
  GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr, bool worldPositionStays = true);
  GameObject& Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  // A copy made without creation calls (scene loading, prefab instances).
  GameObject& CloneForLoad(const GameObject& original, Scene& scene);
  // Takes effect at the end of the frame.
  void Destroy(Object* object);
  // Now, with the disable and destroy calls; for loaders and teardown.
  void DestroyImmediate(GameObject& go);
  void DontDestroyOnLoad(GameObject& object);
  // The components of type T (a component type, a base of some, or an
  // interface they implement) on the active objects of the loaded scenes,
  // in hierarchy order, disabled ones included. Answered from lists kept as
  // components come and go: no walk, no copy, no allocation while nothing
  // changed. The span holds until the next ObjectsOfType<T> after a change
  // to the objects; a walk that adds, destroys, activates or re-parents
  // objects for T itself walks a copy (FindObjectsOfType).
  template <class T>
  std::span<T* const> ObjectsOfType() {
    return objectLists_.Of<T>();
  }
  template <class T>
  std::vector<T*> FindObjectsOfType() {
    const std::span<T* const> found = ObjectsOfType<T>();
    return std::vector<T*>(found.begin(), found.end());
  }
  template <class T>
  T* FindObjectOfType() {
    const std::span<T* const> found = ObjectsOfType<T>();
    return found.empty() ? nullptr : found.front();
  }
  // An object of a loaded runtime scene by path ("Canvas/Panel"); nullptr
  // when there is none.
  GameObject* FindByPath(const std::string& path);
  std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);

  // --- assets --------------------------------------------------------------
  const std::string& AssetsRoot() const { return assetsRoot_; }
  // Loads (once) and caches an asset; `type` picks the loader. One asset per
  // file and loader, named after its file (without extension) unless the
  // loader named it.
  Asset* LoadAsset(const std::string& path, std::type_index type);
  template <class T>
  T* LoadAsset(const std::string& path) {
    return dynamic_cast<T*>(LoadAsset(path, typeid(T)));
  }
  // Adopts an asset made in code.
  template <class T>
  T& AddAsset(std::unique_ptr<T> asset) {
    T& ref = *asset;
    ownedAssets_.push_back(std::move(asset));
    return ref;
  }
  // Template objects of loaded prefabs live here, outside every runtime scene.
  Scene& PrefabStore() { return *prefabStore_; }
  GameObject* FindPrefab(const std::string& path);
  void AddPrefab(const std::string& path, GameObject& root);

  // --- modules ---------------------------------------------------------------
  template <class M>
  M& GetModule() {
    for (auto& m : modules_)
      if (auto* t = dynamic_cast<M*>(m.get())) return *t;
    throw InvalidOperationException("module not present: " + DemangledName(typeid(M).name()));
  }
  // Every module that is an I (an interface modules may offer), in module order.
  template <class I>
  std::vector<I*> ModulesOf() {
    std::vector<I*> out;
    for (auto& m : modules_)
      if (auto* t = dynamic_cast<I*>(m.get())) out.push_back(t);
    return out;
  }

  // --- application -----------------------------------------------------------
  void SendApplicationPause(bool paused);
  void SendApplicationFocus(bool focused);
  void SendApplicationQuit();

  // --- utilities -------------------------------------------------------------
  // Uniform integer in [min, max); min when max <= min.
  int RandomRange(int min, int max);
  void SeedRandom(unsigned seed) { random_.seed(seed); }
  // Runs a lifecycle call; a failure is logged as an error and the loop
  // goes on.
  template <class F>
  void SafeCall(F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      LogFailure(e);
    }
  }

  // Scene loading: objects made between BeginLoad and EndLoad get their
  // creation calls only at EndLoad, once every field of every object is set.
  void BeginLoad();
  void EndLoad(const std::vector<GameObject*>& roots);

 private:
  friend class Behaviour;
  friend class GameObject;
  friend class Transform;
  struct Books;

  // Component bookkeeping for the classes above.
  void OnComponentAdded(Component& c);
  // A component is about to be freed.
  void OnComponentGone(Component& c);
  void ActivateBehaviour(Behaviour& b);
  void DeactivateBehaviour(Behaviour& b);
  void OnHierarchyActivation(GameObject& root, bool nowActive);
  // Hierarchy order or scene membership changed.
  void HierarchyChanged() { objectLists_.Changed(); }
  static void LogFailure(const std::exception& e);

  // The behaviour passes (world_frame_loop.cpp).
  void JoinPasses(Behaviour& b);
  void LeavePasses(Behaviour& b);
  // Sorts the live behaviours again if they changed and no pass is walking
  // them.
  void PreparePasses();

  void CheckBuildIndex(int buildIndex) const;
  void RunStarts();
  void FlushDestroys();
  void DestroyNow(GameObject& go);
  void DestroyComponentNow(Component& c);
  // Frees a cached or adopted asset; a later load of its file makes a new one.
  void DestroyAssetNow(Asset& asset);
  void UnloadScene(Scene& scene);
  void DoLoadScene(int buildIndex);
  void FailSceneLoad(const std::string& message);
  void RemoveObject(GameObject& go);
  template <class F>
  void ForEachBehaviour(F&& fn);
  template <class F>
  void RunPass(const std::vector<std::uint32_t>& list, F&& call);

  std::string assetsRoot_;
  std::unique_ptr<Books> books_;
  ObjectLists objectLists_{*this};
  TimeState time_;
  AppSettings settings_;
  std::mt19937 random_{12345};

  std::vector<std::unique_ptr<Scene>> scenes_;
  Scene* activeScene_ = nullptr;
  Scene* keepAlive_ = nullptr;
  Scene* prefabStore_ = nullptr;
  std::vector<SceneEntry> buildList_;
  std::vector<std::unique_ptr<Asset>> ownedAssets_;
  std::vector<std::unique_ptr<WorldModule>> modules_;
};

// Loaders turn a file under assets/ into an asset of a given type. The
// loader of the most derived registered base type of the requested one is
// used.
using AssetLoader = std::function<std::unique_ptr<Asset>(World&, const std::string& path)>;
// A second loader for the same type throws.
void RegisterAssetLoader(std::type_index type, AssetLoader loader);
template <class T>
void RegisterAssetLoader(AssetLoader loader) {
  RegisterAssetLoader(typeid(T), std::move(loader));
}

// Runs once per launch, after the first scene has loaded (after its
// objects' creation calls).
void RegisterLaunchHook(std::function<void()> hook);

}  // namespace engine
