#pragma once
#include <string>

#include "engine/core/object.h"

namespace engine {

// Something loaded from under assets/: clips, textures, sprites, materials,
// data assets. Assets are shared and live as long as the world's asset cache.
class Asset : public Object {
 public:
  // The path under assets/ it was loaded from; empty for assets made in code.
  const std::string& GetAssetPath() const { return assetPath_; }
  void SetAssetPath(std::string p) { assetPath_ = std::move(p); }

 private:
  std::string assetPath_;
};

// A data asset: a plain asset whose fields come from a JSON file holding
// "type" and the fields of that registered type.
class ScriptableObject : public Asset {};

}  // namespace engine
