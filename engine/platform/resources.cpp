/*
 * Turns JSON files into data assets, lists the assets of a resource folder, and gives objects a
 * text form. LoadDataAsset looks up the file's "type" in the registry, creates the object and
 * fills its fields through a DataAssetContext, which passes asset and prefab references on to the
 * world. LoadAllDataAssets goes through World::LoadAsset instead of calling the loader itself, so
 * the world stays in charge of the asset objects.
 */
#include "engine/platform/resources.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/message_text.h"
#include "engine/core/registry.h"
#include "engine/core/scene_file.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Data assets refer to other assets and to prefabs; scene objects are not
// there when an asset loads.
class DataAssetContext : public LoadContext {
 public:
  explicit DataAssetContext(World& world) : world_(world) {}
  GameObject* ResolveObject(const std::string& path) override { throw NoSceneObjects(path); }
  Component* ResolveComponent(const std::string& path, const std::string&, std::type_index) override {
    throw NoSceneObjects(path);
  }
  Asset* LoadAsset(const std::string& path, std::type_index type) override { return world_.LoadAsset(path, type); }
  GameObject* LoadPrefab(const std::string& path) override { return &engine::LoadPrefab(world_, path); }

 private:
  // Returns the error for the callers to throw; LoadDataAsset catches it and puts the file and
  // field in front.
  static SceneLoadError NoSceneObjects(const std::string& path) {
    return SceneLoadError("a data asset cannot refer to the scene object " + Quoted(path) +
                          ", only to assets and prefabs");
  }
  World& world_;
};

}  // namespace

std::unique_ptr<Asset> LoadDataAsset(World& world, const std::string& path) {
  Json doc = ReadAssetJson(world, path);
  const std::string file = Printable(path);
  if (!doc.is_object() || !doc.contains("type") || !doc["type"].is_string())
    throw SceneLoadError(file + ": expected {\"type\": TYPE, FIELD: VALUE, ...}");
  const std::string type = doc["type"].get<std::string>();
  const TypeInfo* info = Registry::Instance().Find(type);
  if (!info) throw SceneLoadError(file + ", field 'type': unknown data asset type " + Quoted(type));
  // Checked before creation, because the cast to ScriptableObject below relies on it.
  if (!info->DerivesFrom(typeid(ScriptableObject)))
    throw SceneLoadError(file + ", field 'type': " + Quoted(type) +
                         " is not a data asset type (its Reflect declares no Base<ScriptableObject>())");
  if (!info->create) throw SceneLoadError(file + ", field 'type': data asset type " + Quoted(type) + " is abstract");
  std::unique_ptr<Object> object = info->create();
  // Ownership moves in two steps: the new pointer takes the object first, then the old one lets
  // go, so it is deleted once.
  std::unique_ptr<Asset> asset(dynamic_cast<ScriptableObject*>(object.get()));
  object.release();
  DataAssetContext ctx(world);
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    if (it.key() == "type") continue;
    const FieldInfo* f = info->FindField(it.key());
    const std::string where = file + ", field " + Quoted(it.key()) + ": ";
    if (!f) throw SceneLoadError(where + "unknown field of " + type);
    if (!f->serialized) throw SceneLoadError(where + "not a serialized field (it is set by code)");
    try {
      // A throw here also destroys the half-filled asset, so a caller gets a fully loaded one or
      // none.
      f->load(info->self(asset.get()), it.value(), ctx);
    } catch (const std::exception& e) {
      throw SceneLoadError(where + e.what());
    }
  }
  return asset;
}

std::vector<ScriptableObject*> Resources::LoadAllDataAssets(const std::string& folder) {
  World& world = World::Current();
  const std::string relative = "Resources/" + folder;
  std::vector<std::string> names;
  std::error_code ec;
  // A missing folder sets ec and the loop never starts. Stepping with increment(ec) keeps a
  // failing directory read from throwing, as ++ could. The extension test is case-sensitive.
  for (fs::directory_iterator it(fs::path(world.AssetsRoot()) / relative, ec), end; !ec && it != end; it.increment(ec))
    if (it->is_regular_file() && it->path().extension() == ".json") names.push_back(it->path().filename().string());
  // Directory iteration has no specified order; sorting makes the result the same on every
  // machine.
  std::sort(names.begin(), names.end());
  std::vector<ScriptableObject*> out;
  for (const std::string& name : names)
    out.push_back(static_cast<ScriptableObject*>(world.LoadAsset(relative + "/" + name, typeid(ScriptableObject))));
  return out;
}

std::string ToString(const Object& object) {
  // typeid on the reference finds the object's runtime type, so a derived object is not shown as
  // Object.
  const TypeInfo* info = Registry::Instance().Find(typeid(object));
  std::string type = info ? info->name : DemangledName(typeid(object).name());
  if (!info)
    if (auto pos = type.rfind("::"); pos != std::string::npos) type = type.substr(pos + 2);
  return object.GetName() + " (" + type + ")";
}

}  // namespace engine
