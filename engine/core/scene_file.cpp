/*
 * Turns JSON documents into objects, components and field values, and turns the loaded world back
 * into JSON. A load creates the objects and components first, fills the fields second and runs the
 * deserialization callbacks last, so references can point forward in the file. Scenes and prefabs
 * share that path between BeginLoad and EndLoad; they differ in the target scene and in what
 * EndLoad is given. Prefab entries call LoadPrefab from inside a running load, so loads can nest.
 * On failure the objects made so far are destroyed before the exception goes on to the caller.
 */
#include "engine/core/scene_file.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/core/asset_files.h"
#include "engine/core/message_text.h"
#include "engine/core/registry.h"
#include "engine/core/serialized_behaviour.h"

namespace engine {

namespace {

// The keys an object entry may have. Any other key fails the load, so a misspelt one is reported
// instead of being ignored. A new key must be added here as well as handled in CreateObject.
const std::set<std::string> kObjectKeys = {"name",  "tag",  "layer",      "active", "position", "rotation",
                                           "scale", "rect", "components", "parent", "prefab"};

// Levels from the root down to `t`, the root being 1; 0 for none.
int Depth(const Transform* t) {
  int depth = 0;
  for (; t; t = t->GetParent()) ++depth;
  return depth;
}

// Levels of the tree under `root`, `root` itself being 1.
int Height(const GameObject& root) {
  int height = 0;
  // Walks the tree with its own stack instead of recursion. The visiting order does not matter,
  // since just the largest level is kept.
  std::vector<std::pair<const Transform*, int>> open{{&root.GetTransform(), 1}};
  while (!open.empty()) {
    auto [t, level] = open.back();
    open.pop_back();
    height = std::max(height, level);
    for (const Transform* child : t->Children()) open.emplace_back(child, level + 1);
  }
  return height;
}

// Loads one document into one scene. It is also the context handed to the field codecs, which come
// back to it to resolve references, assets and prefabs. It keeps pointers to entries inside the
// document, so the document must stay alive and unchanged until Load returns.
class FileLoader : public LoadContext {
 public:
  FileLoader(World& world, std::string source, Scene& scene)
      : world_(world), source_(Printable(source)), scene_(scene) {}

  // Everything made so far; removed again if the load fails.
  std::vector<GameObject*> created;
  // The created objects without a parent, in file order. A scene load hands them to EndLoad; a
  // prefab load requires exactly one.
  std::vector<GameObject*> roots;

  void Load(const Json& doc) {
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      Fail("", "", "", "expected a document {\"objects\": [...]}");
    for (auto it = doc.begin(); it != doc.end(); ++it)
      if (it.key() != "objects") Fail("", "", "", "unknown top-level key " + Quoted(it.key()));
    const Json& objects = doc["objects"];
    // Pass 1: objects, hierarchy and components, so that references may
    // point anywhere in the file.
    for (const Json& o : objects) CreateObject(o);
    // Pass 2: field values.
    for (auto& [entry, go] : entries_) LoadFields(*entry, *go);
    // A separate pass after all fields of all components are set, so a callback may read other
    // components of the file and find their loaded values.
    for (auto& [entry, comp] : entries_)
      if (auto* receiver = dynamic_cast<ISerializationCallbackReceiver*>(comp)) receiver->OnAfterDeserialize();
  }

  GameObject* ResolveObject(const std::string& path) override {
    // The index keeps duplicates, so a path shared by two siblings is an error when something
    // refers to it, not a silent pick of the first. Duplicates that nothing refers to are
    // accepted.
    auto range = byPath_.equal_range(path);
    if (range.first == range.second) throw SceneLoadError("no object " + Quoted(path) + " in this file");
    if (std::next(range.first) != range.second)
      throw SceneLoadError("path " + Quoted(path) + " names more than one object");
    return range.first->second;
  }

  // With an empty typeName the match is by the type the caller passed in; otherwise the name
  // decides and that type is not looked at. The first match in component order wins, so a second
  // component of the same type cannot be reached this way.
  Component* ResolveComponent(const std::string& path, const std::string& typeName, std::type_index type) override {
    GameObject* go = ResolveObject(path);
    // A named type matches itself and every type derived from it, so a
    // reference may name a base such as "Collider".
    const TypeInfo* named = typeName.empty() ? nullptr : Registry::Instance().Find(typeName);
    for (auto& c : go->Components()) {
      const TypeInfo* info = c->GetTypeInfo();
      if (!info) continue;
      if (typeName.empty() ? info->DerivesFrom(type)
                           : (info->name == typeName || (named && info->DerivesFrom(named->type))))
        return c.get();
    }
    throw SceneLoadError("object " + Quoted(path) + " has no component " +
                         Quoted(typeName.empty() ? DemangledName(type.name()) : typeName));
  }

  // Turns other exceptions into SceneLoadError, naming the asset, so that handlers catching just
  // that type can add the object and field.
  Asset* LoadAsset(const std::string& path, std::type_index type) override {
    try {
      return world_.LoadAsset(path, type);
    } catch (const SceneLoadError&) {
      throw;
    } catch (const std::exception& e) {
      throw SceneLoadError("asset " + Quoted(path) + ": " + e.what());
    }
  }

  // The engine:: prefix is needed: without it the name would find this method and not the free
  // function.
  GameObject* LoadPrefab(const std::string& path) override { return &engine::LoadPrefab(world_, path); }

  // Builds the message from the parts that are not empty and throws. With source a.json, object P
  // and field tag it names the file, then the object, then the field, then the problem. Errors
  // raised deeper down lack this location, so callers catch them and pass their text through here.
  [[noreturn]] void Fail(const std::string& object, const std::string& component, const std::string& field,
                         const std::string& what) const {
    std::string msg = source_;
    if (!object.empty()) msg += ": object " + Quoted(object);
    if (!component.empty()) msg += ", component " + Quoted(component);
    if (!field.empty()) msg += ", field " + Quoted(field);
    throw SceneLoadError(msg + ": " + what);
  }

 private:
  // Makes one object with its hierarchy place, basic properties and components. Component values
  // are left for LoadFields, because they may refer to objects that come later in the file.
  void CreateObject(const Json& o) {
    if (!o.is_object()) Fail("", "", "", "expected an object entry");
    const bool isPrefab = o.contains("prefab");
    // Stays empty for a prefab entry without a name; the instance then keeps the name it was
    // cloned with.
    std::string name;
    if (o.contains("name")) {
      if (!o["name"].is_string() || o["name"].get<std::string>().empty())
        Fail("", "", "name", "expected a non-empty string");
      name = o["name"].get<std::string>();
    } else if (!isPrefab) {
      Fail("", "", "name", "every object needs a name");
    }
    for (auto it = o.begin(); it != o.end(); ++it)
      if (!kObjectKeys.count(it.key())) Fail(name, "", "", "unknown key " + Quoted(it.key()));

    Transform* parent = nullptr;
    std::string parentPath;
    if (o.contains("parent")) {
      if (!o["parent"].is_string()) Fail(name, "", "parent", "expected a path");
      parentPath = o["parent"].get<std::string>();
      // Just the entries handled so far are in the index, which is why a parent has to come
      // earlier in the file.
      try {
        parent = &ResolveObject(parentPath)->GetTransform();
      } catch (const SceneLoadError& e) {
        Fail(name, "", "parent", std::string(e.what()) + " (a parent must come before its children)");
      }
    }

    // Runs before the object is made, with the levels it would add. A parent at depth 3 and a
    // prefab of height 2 give 5, which may equal the limit but not exceed it.
    const auto checkDepth = [&](int levels) {
      if (Depth(parent) + levels > kMaxHierarchyDepth)
        Fail(name, "", parent ? "parent" : "prefab",
             "objects nested deeper than " + std::to_string(kMaxHierarchyDepth) + " levels");
    };
    GameObject* go = nullptr;
    if (isPrefab) {
      if (!o["prefab"].is_string()) Fail(name, "", "prefab", "expected a path");
      GameObject* tmpl = nullptr;
      try {
        tmpl = &engine::LoadPrefab(world_, o["prefab"].get<std::string>());
      } catch (const SceneLoadError& e) {
        Fail(name, "", "prefab", e.what());
      }
      checkDepth(Height(*tmpl));
      go = &world_.CloneForLoad(*tmpl, scene_);
      // Recorded at once, before any later step can fail, so that Discard can find it.
      created.push_back(go);
      if (!name.empty()) go->SetName(name);
    } else {
      checkDepth(1);
      go = &world_.CreateGameObject(name, o.contains("rect"), &scene_);
      created.push_back(go);
    }
    // Uses the final name, after a prefab instance has been renamed. Parent A/B and name C give
    // A/B/C, the form that later parent and reference paths must use.
    const std::string path = parentPath.empty() ? go->GetName() : parentPath + "/" + go->GetName();
    if (parent)
      go->GetTransform().SetParent(parent, false);
    else
      roots.push_back(go);
    // Indexes the whole subtree, so later entries can use objects inside a prefab instance as
    // parents or reference targets.
    IndexTree(*go, path);

    if (o.contains("tag")) {
      if (!o["tag"].is_string()) Fail(path, "", "tag", "expected a string");
      go->SetTag(o["tag"].get<std::string>());
    }
    if (o.contains("layer")) {
      int layer = 0;
      try {
        Codec<int>::Load(o["layer"], layer, *this);
      } catch (const SceneLoadError& e) {
        Fail(path, "", "layer", e.what());
      }
      go->SetLayer(layer);
    }
    if (o.contains("active")) {
      if (!o["active"].is_boolean()) Fail(path, "", "active", "expected true or false");
      go->SetActive(o["active"].get<bool>());
    }
    Transform& t = go->GetTransform();
    // Returns false when the key is missing, so the setter is not called and a prefab instance
    // keeps its own value.
    auto vec3 = [&](const char* key, Vector3& out) {
      if (!o.contains(key)) return false;
      try {
        Codec<Vector3>::Load(o[key], out, *this);
      } catch (const SceneLoadError& e) {
        Fail(path, "", key, e.what());
      }
      return true;
    };
    Vector3 v;
    // These fields are loaded during the first pass, unlike component fields, and before position,
    // rotation and scale are applied.
    if (o.contains("rect")) {
      auto* rt = go->GetRectTransform();
      if (!rt) Fail(path, "", "rect", "a prefab instance cannot become a rect transform");
      if (!o["rect"].is_object()) Fail(path, "RectTransform", "", "expected an object");
      const TypeInfo& info = TypeInfoOf<RectTransform>();
      for (auto it = o["rect"].begin(); it != o["rect"].end(); ++it) {
        const FieldInfo* f = info.FindField(it.key());
        if (!f) Fail(path, "RectTransform", it.key(), "unknown field");
        try {
          f->load(info.self(rt), it.value(), *this);
        } catch (const SceneLoadError& e) {
          Fail(path, "RectTransform", it.key(), e.what());
        }
      }
    }
    if (vec3("position", v)) t.SetLocalPosition(v);
    if (vec3("rotation", v)) t.SetLocalEulerAngles(v);
    if (vec3("scale", v)) t.SetLocalScale(v);

    if (o.contains("components")) {
      if (!o["components"].is_array()) Fail(path, "", "components", "expected an array");
      // The components no entry has claimed yet. For a prefab with one component of a type, the
      // first entry of that type sets its values and a second entry adds another component.
      std::set<Component*> implicit;
      for (auto& c : go->Components()) implicit.insert(c.get());
      for (const Json& c : o["components"]) {
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          Fail(path, "", "components", "each component needs a \"type\"");
        const std::string type = c["type"].get<std::string>();
        const TypeInfo* info = Registry::Instance().Find(type);
        if (!info || !info->isComponent) Fail(path, type, "", "unknown component type " + Quoted(type));
        if (info->DerivesFrom(typeid(Transform)))
          Fail(path, type, "", "transforms come from \"position\", \"rotation\", \"scale\" and \"rect\"");
        if (!info->create) Fail(path, type, "", "component type " + Quoted(type) + " is abstract");
        // A component added already (a prefab's, or one another required)
        // takes these values instead of getting a twin.
        Component* target = nullptr;
        // Compares the exact type, so a derived component does not take the values meant for its
        // base.
        for (auto& existing : go->Components())
          if (implicit.count(existing.get()) && existing->GetTypeInfo() == info) {
            target = existing.get();
            implicit.erase(target);
            break;
          }
        if (!target) {
          // Adding a component may bring in others it requires. If the count goes from 2 to 4,
          // slots 2 and 3 are new; the one that is not the target becomes claimable by a later
          // entry.
          const std::size_t before = go->Components().size();
          try {
            target = &go->AddComponentByName(type);
          } catch (const EngineError& e) {
            Fail(path, type, "", e.what());
          }
          for (std::size_t i = before; i < go->Components().size(); ++i)
            if (go->Components()[i].get() != target) implicit.insert(go->Components()[i].get());
        }
        // Stores the address of the entry inside the document, which also serves as the key to its
        // object's path.
        entries_.emplace_back(&c, target);
        entryPaths_[&c] = path;
      }
    }
  }

  void IndexTree(GameObject& go, const std::string& path) {
    byPath_.emplace(path, &go);
    for (Transform* child : go.GetTransform().Children())
      IndexTree(child->GetGameObject(), path + "/" + child->GetGameObject().GetName());
  }

  // Sets the values of one component from its entry. Keys that are missing leave the field as it
  // was, so a prefab's values survive unless overridden.
  void LoadFields(const Json& entry, Component& comp) {
    const std::string& path = entryPaths_[&entry];
    const TypeInfo* info = comp.GetTypeInfo();
    for (auto it = entry.begin(); it != entry.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") continue;
      // Handled apart from the field listing, because it goes through SetEnabled and applies just
      // to behaviours.
      if (key == "enabled") {
        auto* b = dynamic_cast<Behaviour*>(&comp);
        if (!b) Fail(path, info->name, key, "only behaviours can be enabled or disabled");
        if (!it.value().is_boolean()) Fail(path, info->name, key, "expected true or false");
        b->SetEnabled(it.value().get<bool>());
        continue;
      }
      const FieldInfo* f = info->FindField(key);
      if (!f) Fail(path, info->name, key, "unknown field of " + info->name);
      if (!f->serialized) Fail(path, info->name, key, "not a serialized field (it is set by code)");
      try {
        f->load(info->self(&comp), it.value(), *this);
      } catch (const SceneLoadError& e) {
        Fail(path, info->name, key, e.what());
      } catch (const std::exception& e) {
        // Codecs may throw other types, such as the JSON library's type errors; these get the same
        // location in the message.
        Fail(path, info->name, key, e.what());
      }
    }
  }

  World& world_;
  std::string source_;
  Scene& scene_;
  // A multimap, since siblings may share a name and ResolveObject has to notice it.
  std::multimap<std::string, GameObject*> byPath_;
  std::vector<std::pair<const Json*, Component*>> entries_;
  std::map<const Json*, std::string> entryPaths_;
};

// Goes backwards because parents are created before their children: each child is looked at while
// it still exists. Going forwards, destroying a root would leave dangling pointers to its children
// later in the list.
void Discard(World& world, const std::vector<GameObject*>& created) {
  // Only roots are destroyed; children go with them.
  for (auto it = created.rbegin(); it != created.rend(); ++it)
    if (!(*it)->GetTransform().GetParent()) world.DestroyImmediate(**it);
}

}  // namespace

Json ReadAssetJson(World& world, const std::string& path) {
  // An absolute path is taken as it is (the command line's files outside assets/).
  const std::string full = !path.empty() && path.front() == '/' ? path : world.AssetsRoot() + "/" + path;
  const std::string shown = Printable(path);
  // When a hook is set, it gets the path as the caller gave it, before the file is read.
  if (auto& hook = detail::AssetJsonReadHook()) hook(path);
  return ParseJson(ReadFileText(full, shown), shown);
}

// Keeps the file's order, and errors count scenes from 0. Paths are normalized here, but the scene
// files themselves are not opened.
std::vector<SceneEntry> ReadBuildList(World& world, const std::string& path) {
  Json doc = ReadAssetJson(world, path);
  const std::string shown = Printable(path);
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array() || doc["scenes"].empty())
    throw SceneLoadError(shown + ": expected {\"scenes\": [\"scenes/a.json\", ...]} with at least one scene");
  std::vector<SceneEntry> out;
  for (const Json& s : doc["scenes"]) {
    const std::string where = shown + ", scene " + std::to_string(out.size());
    if (!s.is_string()) throw SceneLoadError(where + ": every scene is a path string");
    std::string p;
    try {
      p = NormalAssetPath(s.get<std::string>());
    } catch (const SceneLoadError& e) {
      throw SceneLoadError(where + ": " + e.what());
    }
    std::string name = p.substr(p.find_last_of('/') + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    out.push_back({name, p, nullptr});
  }
  return out;
}

// BeginLoad is matched by one EndLoad on both ways out. After a failure the objects are destroyed
// first and EndLoad gets an empty list, so it is not handed pointers to them.
void LoadSceneJson(World& world, const Json& doc, const std::string& source, Scene& into) {
  FileLoader loader(world, source, into);
  world.BeginLoad();
  try {
    loader.Load(doc);
  } catch (...) {
    Discard(world, loader.created);
    world.EndLoad({});
    throw;
  }
  world.EndLoad(loader.roots);
}

void LoadSceneFile(World& world, const std::string& path, Scene& into) {
  LoadSceneJson(world, ReadAssetJson(world, path), path, into);
}

// The normalized path is the cache key, so different spellings of one path share a template. The
// result belongs to the world's prefab store and is cloned for use in a scene.
GameObject& LoadPrefab(World& world, const std::string& named) {
  const std::string path = NormalAssetPath(named);
  if (GameObject* cached = world.FindPrefab(path)) return *cached;
  const LoadingFile loading(world, "prefab:" + path, path, true);
  Json doc = ReadAssetJson(world, path);
  FileLoader loader(world, path, world.PrefabStore());
  world.BeginLoad();
  try {
    loader.Load(doc);
    // Checked inside the try block, so a file with no root or several is cleaned up like any other
    // failed load.
    if (loader.roots.size() != 1) loader.Fail("", "", "", "a prefab holds exactly one root object");
  } catch (...) {
    Discard(world, loader.created);
    world.EndLoad({});
    throw;
  }
  // The list is empty on success too, because a template does not run its objects' lifecycle.
  world.EndLoad({});
  // Cached after everything has succeeded, so a failed prefab is read again on the next request.
  world.AddPrefab(path, *loader.roots.front());
  return *loader.roots.front();
}

// --------------------------------------------------------------------- dump

Json DumpReference(const Object* o) {
  // A missing reference becomes JSON null, as does an object that is neither a game object, a
  // component nor an asset.
  if (!o) return nullptr;
  if (auto* go = dynamic_cast<const GameObject*>(o)) return Json{{"ref", go->Path()}};
  if (auto* c = dynamic_cast<const Component*>(o))
    return Json{{"ref", c->GetGameObject().Path()},
                {"component", c->GetTypeInfo() ? c->GetTypeInfo()->name : DemangledName(typeid(*c).name())}};
  if (auto* a = dynamic_cast<const Asset*>(o))
    return Json{{"asset", a->GetAssetPath().empty() ? a->GetName() : a->GetAssetPath()}};
  return nullptr;
}

namespace {
// Writes references as paths and names without following them, so objects that refer to each other
// cannot cause endless recursion.
class Dumper : public DumpContext {
 public:
  Json Reference(const Object* o) override { return DumpReference(o); }
};

// Appends the object and then its descendants to one flat list, parents first; the path of each
// entry carries the hierarchy.
void DumpObject(GameObject& go, Json& out, Dumper& d) {
  Transform& t = go.GetTransform();
  // Scale is the local one, while position and rotation do not come from the local values that
  // loading sets, so they can differ from the file's numbers for a child object.
  const Vector3 p = t.GetPosition(), r = t.GetEulerAngles(), s = t.GetLocalScale();
  auto vec = [&d](const Vector3& v) { return Codec<Vector3>::Dump(v, d); };
  Json o{{"path", go.Path()},
         {"active", go.ActiveInHierarchy()},
         {"activeSelf", go.ActiveSelf()},
         {"tag", go.GetTag()},
         {"position", vec(p)},
         {"rotation", vec(r)},
         {"scale", vec(s)}};
  Json comps = Json::array();
  for (auto& c : go.Components()) {
    const TypeInfo* info = c->GetTypeInfo();
    // The plain transform is left out because its values are already written above. The test is by
    // exact name, so a derived transform type is still listed.
    if (!info || info->name == "Transform") continue;
    // Has to come before the fields are read, so that the component can bring its serialized data
    // up to date.
    if (auto* receiver = dynamic_cast<ISerializationCallbackReceiver*>(c.get())) receiver->OnBeforeSerialize();
    Json cj{{"type", info->name}};
    if (auto* b = dynamic_cast<Behaviour*>(c.get())) cj["enabled"] = b->IsEnabled();
    for (const FieldInfo& f : info->fields)
      if (f.dump) {
        try {
          cj[f.name] = f.dump(info->self(c.get()), d);
        } catch (const std::exception& e) {
          // A field that cannot be dumped shows its error text in angle brackets, and the rest of
          // the dump goes on.
          cj[f.name] = std::string("<") + e.what() + ">";
        }
      }
    comps.push_back(std::move(cj));
  }
  o["components"] = std::move(comps);
  out.push_back(std::move(o));
  for (Transform* child : t.Children()) DumpObject(child->GetGameObject(), out, d);
}
}  // namespace

// Can change component state, since dumping an object calls OnBeforeSerialize on its receivers.
Json DumpWorld(World& world) {
  Dumper d;
  Json scenes = Json::array();
  for (Scene* s : world.LoadedScenes()) {
    Json objects = Json::array();
    for (Transform* root : s->Roots()) DumpObject(root->GetGameObject(), objects, d);
    scenes.push_back(Json{{"name", s->GetName()}, {"buildIndex", s->GetBuildIndex()}, {"objects", objects}});
  }
  Scene& active = world.GetActiveScene();
  return Json{{"dump",
               {{"activeScene", active.GetName()},
                {"buildIndex", active.GetBuildIndex()},
                {"frame", world.Time().frameCount},
                {"time", world.Time().time},
                {"scenes", scenes}}}};
}

}  // namespace engine
