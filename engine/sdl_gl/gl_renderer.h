#pragma once
// Draws a world with OpenGL 3.3 (core profile) into an offscreen frame the
// size of the screen, which the window then shows. Keeping the frame
// offscreen means the last one can always be read back (screenshots, tests),
// whatever the window system did with the window's own buffers.
//
// Each frame: the cameras in drawing order (the first clears to its
// background colour, later ones only clear depth, so they draw over it),
// each drawing every active mesh renderer with a simple lit shader; then the
// canvases on top.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/render_backend.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class Camera;
class Canvas;

// One vertex of a UI mesh as the backend uploads it.
struct UiDrawVertex {
  Vector3 position;
  Color32 color;
  Vector4 uv0;
};

class GlRenderer : public RenderBackend {
 public:
  // Needs a current OpenGL 3.3 core context, for the renderer's whole life.
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void RenderFrame(World& world) override;
  // Copies the last frame onto the default framebuffer, scaled to fill it.
  void Present(int drawableWidth, int drawableHeight);
  // The last frame drawn (bottom row first, like every texture); nullptr
  // before the first.
  std::unique_ptr<Texture2D> ReadFrame();

  // Draws one UI mesh into the frame being drawn: positions through
  // `objectToClip`, coloured by its vertices, the material's colours and the
  // texture (bound as _MainTex; white when null). A null material draws with
  // the default UI shader.
  void DrawUiMesh(const Matrix4& objectToClip, const std::vector<UiDrawVertex>& vertices,
                  const std::vector<std::uint32_t>& indices, Material* material, Texture2D* texture);

 private:
  struct Program;
  struct GpuTexture;
  struct GpuMesh {
    unsigned vao = 0, vbo[2] = {0, 0}, ibo = 0;
    int indexCount = 0;
  };

  void EnsureFrame(int width, int height);
  void DrawMeshRenderers(World& world, const Camera& camera);
  void DrawCanvas(Canvas& canvas, const Matrix4& viewProjection);
  Program& ProgramFor(Shader* shader);
  Program& UiDefaultProgram();
  unsigned TextureFor(Texture2D* texture);
  const GpuMesh& MeshFor(PrimitiveType type);
  // Drops GPU copies of textures and shaders that no longer exist.
  void ReleaseDeadResources();

  unsigned frameBuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  int frameWidth_ = 0, frameHeight_ = 0;
  bool drawnOnce_ = false;

  std::unique_ptr<Program> litProgram_;
  std::unique_ptr<Program> uiProgram_;
  std::map<const Shader*, std::pair<Ref<Shader>, std::unique_ptr<Program>>> shaderPrograms_;
  std::map<const Texture2D*, std::unique_ptr<GpuTexture>> textures_;
  std::unique_ptr<Texture2D> white_;
  std::map<PrimitiveType, GpuMesh> meshes_;
  unsigned uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
};

}  // namespace engine
