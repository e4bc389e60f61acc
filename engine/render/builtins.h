#pragma once
// Internal to engine/render: the assets every world has without files.
#include <map>
#include <string>

#include "engine/core/world.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine::render_detail {

class Builtins : public WorldModule {
 public:
  explicit Builtins(World& world) : world_(world) {}
  static Builtins& Of(World& world) { return world.GetModule<Builtins>(); }

  // nullptr for a name the engine does not know itself.
  Shader* FindShader(const std::string& name);
  Texture2D& White();

 private:
  World& world_;
  std::map<std::string, Shader*> shaders_;
  Texture2D* white_ = nullptr;
};

}  // namespace engine::render_detail
