#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/asset.h"
#include "engine/core/math.h"
#include "engine/core/registry.h"

namespace engine {

class World;

// A shader known by name. The engine knows "UI/Default" itself; any other
// name NAME is the file assets/shaders/NAME.json (so "UI/TutorialLayerImage"
// is assets/shaders/UI/TutorialLayerImage.json):
//
//   { "colors":   { "_Color": [1, 1, 1, 1] },            colour properties and defaults
//     "textures": [ "_MainTex" ],                          texture properties
//     "vertex":   "shaders/UI/TutorialLayerImage.vert",    GLSL sources, paths under assets/
//     "fragment": "shaders/UI/TutorialLayerImage.frag" }
//
// Every key is optional. The sources are read as text for the drawing
// backend; a backend draws a shader without sources with its own program.
//
// What the OpenGL backend gives a UI shader's GLSL (#version 330 core):
//   in vec3 inPosition;  in vec4 inColor;  in vec4 inUV0;   the graphic's vertices
//   uniform mat4 _MVP;                                    graphic space to clip space
//   uniform sampler2D _MainTex;                           the graphic's texture (white without one)
//   uniform vec4 _CanvasTint;                             the renderer's tint times the group alpha
//   uniform vec4 NAME;                                    each colour of the material, by name
// A shader that brings only a fragment source is paired with the backend's
// vertex stage, which passes `out vec4 vColor; out vec4 vUV0;` (vColor is
// inColor times _CanvasTint); a vertex stage of its own applies the tint
// itself.
class Shader : public Asset {
 public:
  // The shader of that name, loaded once per world; nullptr when there is
  // none. A file that exists but does not read throws SceneLoadError.
  static Shader* Find(const std::string& name);

  const std::map<std::string, Color>& ColorProperties() const { return colors_; }
  const std::vector<std::string>& TextureProperties() const { return textures_; }
  bool HasProperty(const std::string& name) const;
  const std::string& VertexSource() const { return vertexSource_; }
  const std::string& FragmentSource() const { return fragmentSource_; }

  // Built-in shaders are made in code.
  void DeclareColor(const std::string& name, const Color& defaultValue) { colors_[name] = defaultValue; }
  void DeclareTexture(const std::string& name) { textures_.push_back(name); }

 private:
  friend struct ShaderLoader;
  std::map<std::string, Color> colors_;
  std::vector<std::string> textures_;
  std::string vertexSource_;
  std::string fragmentSource_;
};

// Reads a shader file (JSON naming its colours, textures and GLSL sources).
std::unique_ptr<Asset> LoadShaderAsset(World& world, const std::string& path);

}  // namespace engine
