#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class World;

// A shader with values for its properties: named colours and a main texture.
// Loaded from a JSON file under assets/ ({"asset": "materials/x.json"}):
//
//   { "shader": "UI/TutorialLayerImage",        a name for Shader::Find (required)
//     "colors": { "_Color": [1, 0, 0, 0.5] },   values over the shader's defaults
//     "mainTexture": "ui/panel.png" }           a texture path under assets/
class Material : public Asset {
 public:
  Material() = default;
  // Starts from the shader's colour defaults.
  explicit Material(Shader* shader);
  // A material made in code and owned by the current world.
  static Material& Create(Shader* shader);

  Shader* GetShader() const { return shader_.Get(); }

  // A property the shader declares, or one given a value.
  bool HasProperty(const std::string& name) const;
  void SetColor(const std::string& name, const Color& value) { colors_[name] = value; }
  // (0, 0, 0, 0) for a colour that neither the shader nor SetColor gave.
  Color GetColor(const std::string& name) const;
  const std::map<std::string, Color>& Colors() const { return colors_; }

  Texture2D* GetMainTexture() const { return mainTexture_.Get(); }
  void SetMainTexture(Texture2D* texture) { mainTexture_ = texture; }

 private:
  Ref<Shader> shader_;
  std::map<std::string, Color> colors_;
  Ref<Texture2D> mainTexture_;
};

// Reads a material file (JSON: shader name, colours, main texture).
std::unique_ptr<Asset> LoadMaterialAsset(World& world, const std::string& path);

}  // namespace engine
