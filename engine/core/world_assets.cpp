// Assets: loading through the registered loaders, the cache, freeing.
#include "engine/core/asset_files.h"
#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/core/world_books.h"

namespace engine {

Asset* World::LoadAsset(const std::string& named, std::type_index type) {
  const std::string path = NormalAssetPath(named);
  // The loader of the type itself, else of its most derived registered base.
  const AssetLoader* loader = nullptr;
  std::type_index loaderType = type;
  if (auto it = detail::AssetLoaders().find(type); it != detail::AssetLoaders().end()) {
    loader = &it->second;
  } else if (const TypeInfo* info = Registry::Instance().Find(type)) {
    for (auto& [t, l] : detail::AssetLoaders()) {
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
  if (auto it = books_->assetCache.find(key); it != books_->assetCache.end()) return it->second.get();
  std::unique_ptr<Asset> asset;
  {
    const LoadingFile loading(*this, key, path, false);
    asset = (*loader)(*this, path);
  }
  asset->SetAssetPath(path);
  if (asset->GetName().empty()) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    asset->SetName(name);
  }
  Asset* raw = asset.get();
  books_->assetCache[key] = std::move(asset);
  return raw;
}

void World::DestroyAssetNow(Asset& asset) {
  for (auto& m : modules_) m->OnObjectDestroyed(asset);
  std::erase_if(books_->assetCache, [&](auto& entry) { return entry.second.get() == &asset; });
  std::erase_if(ownedAssets_, [&](auto& owned) { return owned.get() == &asset; });
}

}  // namespace engine
