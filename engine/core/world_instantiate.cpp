// Copies of game objects: instantiate and the copies scene loading makes.
#include <map>

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/core/world_books.h"

namespace engine {

namespace {
class CloneMap : public CopyContext {
 public:
  std::map<Object*, Object*> map;
  Object* Remap(Object* s) override {
    auto it = map.find(s);
    // An object outside the copied tree has no entry and comes back unchanged, so a copied
    // reference to it still points at the shared original, while references within the tree move
    // to the copies.
    return it == map.end() ? s : it->second;
  }
};
}  // namespace

// Works in two passes: cloneTree makes every object and component and records the pairs, then the
// fields are copied. A field can therefore refer to an object that comes later in the tree. The
// copy is returned without Awake or OnEnable having run; the caller activates it.
GameObject& World::CloneForLoad(const GameObject& original, Scene& scene) {
  CloneMap clones;
  std::vector<std::pair<const GameObject*, GameObject*>> pairs;
  // No creation calls while copying; on a failure the partial copy goes.
  struct LoadScope {
    World& w;
    GameObject* root = nullptr;
    bool done = false;
    // While loadDepth is above zero, OnComponentAdded and OnHierarchyActivation return before
    // making any creation calls.
    explicit LoadScope(World& w) : w(w) { ++w.books_->loadDepth; }
    ~LoadScope() {
      if (!done && root) w.DestroyNow(*root);
      --w.books_->loadDepth;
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
      // CreateGameObject listed the new object as a scene root. A child is taken off that list and
      // linked by hand, otherwise it would be both a root and a child.
      scene.RemoveRoot(dst.transform_);
      dst.transform_->parent_ = into;
      into->children_.Add(dst.transform_);
    }
    for (auto& c : src.Components()) {
      // CreateGameObject already made the transform; its values are copied in the second pass.
      if (c.get() == src.transform_) continue;
      const TypeInfo* info = c->GetTypeInfo();
      if (!info || !info->create) continue;
      std::unique_ptr<Object> obj = info->create();
      std::unique_ptr<Component> comp(dynamic_cast<Component*>(obj.release()));
      // Set directly on the unattached copy, so that activation later reads the original's flag.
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
      // Remap returns its argument for a component that was not copied, such as one whose type has
      // no create function; going on would copy the original onto itself.
      if (!info || dc == sc) continue;
      for (const FieldInfo& f : info->fields)
        if (f.serialized && f.copy) f.copy(info->self(sc), info->self(dc), clones);
    }
    const Transform& st = src->GetTransform();
    Transform& dt = dst->GetTransform();
    // The root's position is set in world space below. An original at local x 2 under an
    // unrotated, unscaled parent at x 10 gives a root copy at x 12.
    if (src != &original) dt.SetLocalPosition(st.GetLocalPosition());
    dt.SetLocalRotation(st.GetLocalRotation());
    dt.SetLocalScale(st.GetLocalScale());
  }
  Transform& rt = root.GetTransform();
  rt.SetPosition(original.GetTransform().GetPosition());
  rt.SetRotation(original.GetTransform().GetRotation());
  // An exception before this point leaves done false, and the scope destroys what was built from
  // the root down.
  scope.done = true;
  return root;
}

GameObject& World::Instantiate(const GameObject& original, Transform* parent, bool worldPositionStays) {
  GameObject& root = CloneForLoad(original, *activeScene_);
  root.SetName(original.GetName() + "(Clone)");
  if (parent) root.GetTransform().SetParent(parent, worldPositionStays);
  // Activation comes last, so that Awake and OnEnable see the copy with its fields, name and
  // parent in place. An inactive copy gets no calls yet.
  if (root.ActiveInHierarchy()) OnHierarchyActivation(root, true);
  return root;
}

GameObject* World::FindPrefab(const std::string& path) {
  auto it = books_->prefabs.find(path);
  // Null means either that the path was never added or that the prefab's object has since been
  // destroyed.
  return it == books_->prefabs.end() ? nullptr : it->second.Get();
}

void World::AddPrefab(const std::string& path, GameObject& root) { books_->prefabs[path] = Ref<GameObject>(&root); }

GameObject& World::Instantiate(const GameObject& original, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  GameObject& go = Instantiate(original, parent, true);
  // Position and rotation are world values, even when a parent is given.
  go.GetTransform().SetPosition(position);
  go.GetTransform().SetRotation(rotation);
  return go;
}

}  // namespace engine
