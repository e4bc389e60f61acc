/*
 * Makes the render layer known to the engine: three world modules, six types under their string
 * names, and loader functions for the three asset types that are read from files.
 */
#include "engine/render/register.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/render/builtins.h"
#include "engine/render/camera.h"
#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_backend.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"
#include "engine/render/virtual_camera.h"

namespace engine {

void RegisterRender() {
  RegisterModule<render_detail::Builtins>("render_builtins", 0);
  RegisterModule<FontAtlas>("render_fonts", 0);
  // Takes its order from the class, 1000 against 0 for the two above, since other modules must be
  // able to place themselves below it.
  RegisterModule<RenderModule>("render", RenderModule::kOrder);
  RegisterType<Shader>("Shader");
  RegisterType<Texture2D>("Texture2D");
  RegisterType<Material>("Material");
  RegisterType<Camera>("Camera");
  RegisterType<MeshRenderer>("MeshRenderer");
  RegisterType<VirtualCamera>("VirtualCamera");
  RegisterAssetLoader<Shader>(&LoadShaderAsset);
  RegisterAssetLoader<Texture2D>(&LoadTextureAsset);
  RegisterAssetLoader<Material>(&LoadMaterialAsset);
}

}  // namespace engine
