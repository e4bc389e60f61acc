#pragma once
// Scene files, prefabs, build lists and data assets: JSON under assets/,
// read through the component registry. A bad file fails with one
// SceneLoadError naming file, object, component and field, and leaves
// nothing of itself behind.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/world.h"

namespace engine {

using Json = nlohmann::json;

// Reads a JSON file under the world's assets root (or at an absolute path).
Json ReadAssetJson(World& world, const std::string& path);
std::vector<SceneEntry> ReadBuildList(World& world, const std::string& path);
// Loads a scene file's objects into `into`, then runs their creation calls.
void LoadSceneFile(World& world, const std::string& path, Scene& into);
// Loads scene objects from an already parsed document (`source` names it in
// errors).
void LoadSceneJson(World& world, const Json& doc, const std::string& source, Scene& into);
// The template of a prefab file, loaded once per world.
GameObject& LoadPrefab(World& world, const std::string& path);

// The loaded scenes as one JSON document: {"dump": {...}}.
Json DumpWorld(World& world);
// A reference to an object in the dump's form.
Json DumpReference(const Object* object);

}  // namespace engine
