// Scenes: creating objects in them, finding objects, the build list and
// scene loads.
#include <algorithm>
#include <utility>

#include "engine/core/log.h"
#include "engine/core/scene_file.h"
#include "engine/core/world.h"
#include "engine/core/world_books.h"

namespace engine {

GameObject& World::CreateGameObject(const std::string& name, bool rect, Scene* scene) {
  std::unique_ptr<GameObject> go(new GameObject());
  GameObject& ref = *go;
  ref.SetName(name);
  ref.scene_ = scene ? scene : activeScene_;
  // slot_ is the object's index in the list, which RemoveObject uses to find it without a search.
  ref.slot_ = books_->objects.size();
  books_->objects.push_back(std::move(go));
  if (rect)
    ref.AddComponent<RectTransform>();
  else
    ref.AddComponent<Transform>();
  ref.scene_->AddRoot(ref.transform_);
  return ref;
}

void World::DontDestroyOnLoad(GameObject& object) {
  // The whole tree moves: asking for a child keeps its root and everything under it.
  Transform& root = object.GetTransform().Root();
  GameObject& rootObject = root.GetGameObject();
  if (rootObject.scene_ == keepAlive_) return;
  rootObject.scene_->RemoveRoot(&root);
  keepAlive_->AddRoot(&root);
  rootObject.MoveToScene(*keepAlive_);
  HierarchyChanged();
}

std::vector<Scene*> World::LoadedScenes() {
  std::vector<Scene*> out;
  for (auto& s : scenes_)
    if (s->IsRuntime() && s.get() != keepAlive_) out.push_back(s.get());
  // The keep-alive scene comes last, so FindByPath prefers a match in the ordinary scenes.
  out.push_back(keepAlive_);
  return out;
}

Scene& World::CreateScene(const std::string& name, int buildIndex) {
  scenes_.push_back(std::make_unique<Scene>());
  Scene* s = scenes_.back().get();
  s->name_ = name;
  s->buildIndex_ = buildIndex;
  // From here on, objects created without naming a scene land in this one.
  activeScene_ = s;
  HierarchyChanged();
  return *s;
}

GameObject* World::FindByPath(const std::string& path) {
  for (Scene* s : LoadedScenes())
    for (Transform* root : s->Roots()) {
      std::function<GameObject*(GameObject&)> walk = [&](GameObject& g) -> GameObject* {
        // Depth first, parent before children. If several objects share a path, the first one met
        // is returned, active or not.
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
  for (Transform* t : ObjectsOfType<Transform>())
    if (t->GetGameObject().CompareTag(tag)) out.push_back(&t->GetGameObject());
  return out;
}

void World::LoadBuildListFile(const std::string& path) { buildList_ = ReadBuildList(*this, path); }

void World::CheckBuildIndex(int buildIndex) const {
  // With three scenes in the list, 0 to 2 pass; -1 and 3 throw.
  if (buildIndex < 0 || buildIndex >= SceneCountInBuildSettings())
    throw ArgumentException("scene build index " + std::to_string(buildIndex) + " is outside the build list of " +
                            std::to_string(SceneCountInBuildSettings()) + " scene(s)");
}

// Only records the request; Tick carries it out at the end of the frame, after the pending
// destroys. A later valid request in the same frame replaces this one, while a bad index is
// reported through FailSceneLoad and leaves an earlier request standing.
void World::LoadScene(int buildIndex) {
  try {
    CheckBuildIndex(buildIndex);
  } catch (const ArgumentException& e) {
    FailSceneLoad(e.what());
    return;
  }
  books_->pendingLoad = buildIndex;
}

void World::FailSceneLoad(const std::string& message) {
  Debug::LogError(message);
  // The first failure is kept until TakeFailedSceneLoad collects it; later ones are only logged.
  if (!books_->failedSceneLoad) books_->failedSceneLoad = message;
}

std::optional<std::string> World::TakeFailedSceneLoad() { return std::exchange(books_->failedSceneLoad, std::nullopt); }

// Loads before returning, so objects of the old scenes are gone when the caller continues. Unlike
// LoadScene, it throws on a bad index.
void World::LoadSceneImmediate(int buildIndex) {
  CheckBuildIndex(buildIndex);
  DoLoadScene(buildIndex);
}

void World::UnloadScene(Scene& scene) {
  // A copy, because destroying a root changes the scene's own list.
  std::vector<Transform*> roots(scene.Roots().begin(), scene.Roots().end());
  for (Transform* t : roots) DestroyNow(t->GetGameObject());
}

void World::DoLoadScene(int buildIndex) {
  // Objects destroyed during the unload's calls go with the old scene.
  std::vector<Scene*> old;
  // The keep-alive scene is left out, which is how its objects outlive a load.
  for (auto& s : scenes_)
    if (s->IsRuntime() && s.get() != keepAlive_) old.push_back(s.get());
  // Objects made by the unload's own calls land in the old scenes too:
  // unload until nothing is left in them.
  for (bool again = true; again;) {
    for (Scene* s : old) UnloadScene(*s);
    FlushDestroys();
    again = std::any_of(old.begin(), old.end(), [](Scene* s) { return !s->Roots().empty(); });
  }
  // Scenes are freed only once they have no roots left, since their objects point back at them.
  std::erase_if(scenes_, [&](auto& s) { return std::find(old.begin(), old.end(), s.get()) != old.end(); });
  HierarchyChanged();
  // The old scenes are already gone here, so callers check the index beforehand.
  const SceneEntry& entry = buildList_.at(static_cast<std::size_t>(buildIndex));
  Scene& scene = CreateScene(entry.name, buildIndex);
  if (entry.build)
    entry.build(*this);
  else
    LoadSceneFile(*this, entry.path, scene);
  // Launch hooks run once, after the first scene's contents exist. A load that throws never gets
  // here, so the hooks wait for one that succeeds.
  if (!books_->firstSceneLoaded) {
    books_->firstSceneLoaded = true;
    for (auto& hook : detail::LaunchHooks()) SafeCall(hook);
  }
}

void World::BeginLoad() { ++books_->loadDepth; }

void World::EndLoad(const std::vector<GameObject*>& roots) {
  // Lowered before the activation below, which does nothing while a load is open. Each BeginLoad
  // needs its EndLoad, or creation calls stay held back.
  --books_->loadDepth;
  for (GameObject* g : roots)
    if (g->ActiveInHierarchy()) OnHierarchyActivation(*g, true);
}

}  // namespace engine
