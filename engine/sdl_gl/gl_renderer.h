#pragma once
// Draws the frame's draw list with OpenGL 3.3 (core profile) into an
// offscreen frame the size of the screen, which the window then shows. Keeping the frame
// offscreen means the last one can always be read back (screenshots, tests),
// whatever the window system did with the window's own buffers.
//
// Each frame it executes the draw list: the passes in order, each item with
// its mesh (uploaded again only when its revision changed), shader,
// uniforms, texture, depth mode and clip rectangle.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_backend.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace engine {

class GlRenderer : public RenderBackend {
 public:
  // Needs a current OpenGL 3.3 core context, for the renderer's whole life.
  GlRenderer();
  ~GlRenderer() override;
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  void Draw(const DrawList& list) override;
  // Copies the last frame onto the default framebuffer, scaled to fill it.
  void Present(int drawableWidth, int drawableHeight);
  // The last frame drawn (bottom row first, like every texture); nullptr
  // before the first.
  std::unique_ptr<Texture2D> ReadFrame();

  // Meshes copied to the GPU since the renderer was made.
  int MeshUploads() const { return meshUploads_; }

 private:
  struct Program;
  struct GpuTexture;
  struct GpuMesh;

  void EnsureFrame(int width, int height);
  void Execute(const DrawPass& pass, const DrawItem& item);
  Program& ProgramFor(Shader* shader, MeshFormat format);
  unsigned TextureFor(Texture2D* texture);
  GpuMesh& MeshFor(const DrawMesh& mesh);
  // Drops GPU copies of textures and shaders that no longer exist, and of
  // meshes the last frame did not draw.
  void ReleaseDeadResources();

  unsigned frameBuffer_ = 0, colorBuffer_ = 0, depthBuffer_ = 0;
  int frameWidth_ = 0, frameHeight_ = 0;
  bool drawnOnce_ = false;

  std::unique_ptr<Program> litProgram_;
  std::unique_ptr<Program> uiProgram_;
  std::map<std::pair<Shader*, MeshFormat>, std::pair<Ref<Shader>, std::unique_ptr<Program>>> shaderPrograms_;
  std::map<const Texture2D*, std::unique_ptr<GpuTexture>> textures_;
  std::unique_ptr<Texture2D> white_;
  std::map<std::uint64_t, std::unique_ptr<GpuMesh>> meshes_;
  std::uint64_t frame_ = 0;
  int meshUploads_ = 0;
};

}  // namespace engine
