#pragma once
// Resource folders: the data assets in assets/Resources/FOLDER/*.json, found
// by type.
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/world.h"

namespace engine {

struct Resources {
  // Every data asset of FOLDER whose type is T or derives from it, by file
  // name (byte order), files directly in FOLDER only. Each call answers the
  // same asset objects; a missing or empty folder gives an empty list. A file
  // that does not load throws SceneLoadError naming it.
  template <class T>
  static std::vector<T*> LoadAll(const std::string& folder) {
    std::vector<T*> out;
    for (ScriptableObject* asset : LoadAllDataAssets(folder))
      if (auto* t = dynamic_cast<T*>(asset)) out.push_back(t);
    return out;
  }
  static std::vector<ScriptableObject*> LoadAllDataAssets(const std::string& folder);
};

// The text form of an engine object: "NAME (Type)", Type being its
// registered name.
std::string ToString(const Object& object);

// Reads a data asset file (JSON: its "type" and fields).
std::unique_ptr<Asset> LoadDataAsset(World& world, const std::string& path);

}  // namespace engine
