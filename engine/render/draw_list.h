#pragma once
// What a drawing backend draws in one frame. At the render step, render
// opens one pass per camera (in drawing order) and the overlay pass, and adds
// the mesh renderers; every DrawSource module (the UI toolkit's canvases)
// then adds its items. The backend executes the finished list and walks no
// scene.
//
// Meshes are named by id and revision: a backend keeps its copy of a mesh
// until the revision changes, so a mesh whose contents stay the same is
// uploaded once. The data a mesh points to stays valid until the backend has
// drawn the list.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/math.h"

namespace engine {

class Camera;
class Shader;
class Texture2D;

// One vertex of a UI mesh, as the graphic built it and as a backend
// receives it; the item's tint multiplies the colour when it is drawn.
struct UiDrawVertex {
  Vector3 position{0, 0, 0};
  Color32 color{255, 255, 255, 255};
  Vector4 uv0{0, 0, 0, 0};
};

enum class MeshFormat {
  // Positions and normals in two arrays, drawn with the built-in light.
  Lit,
  // Interleaved UiDrawVertex.
  Ui,
};

struct DrawMesh {
  // Unique for the program's life (NewId); 0 is no mesh.
  std::uint64_t id = 0;
  // Changes whenever the contents change.
  std::uint64_t revision = 0;
  MeshFormat format = MeshFormat::Ui;
  std::span<const Vector3> positions, normals;  // Lit
  std::span<const UiDrawVertex> vertices;       // Ui
  std::span<const std::uint32_t> indices;       // triangles

  static std::uint64_t NewId();
};

// A shader by name with its uniforms. The shader's own GLSL when it has any,
// else the built-in one of the mesh's format. "_Color" is white unless set
// here; the texture is bound as "_MainTex" (white when null).
struct DrawMaterial {
  Shader* shader = nullptr;
  std::vector<std::pair<std::string, Color>> colors;
  Texture2D* texture = nullptr;
};

enum class DepthMode {
  Off,
  // Nearer than what is there, and written (solid meshes).
  TestAndWrite,
  // Not behind what is there, and not written (canvases in the scene do not
  // hide each other).
  Test,
};

// Frame pixels from the bottom-left.
struct ClipRect {
  int x = 0, y = 0, width = 0, height = 0;
};

struct DrawItem {
  DrawMesh mesh;
  // Object to world (camera passes) or to screen pixels (the overlay).
  Matrix4 model{1};
  DrawMaterial material;
  // Multiplies every vertex colour of a UI mesh as it is drawn ("_CanvasTint"), so
  // a change of tint or fade costs no new upload.
  Color tint{1, 1, 1, 1};
  DepthMode depth = DepthMode::Off;
  // Drops faces seen from behind (with a mirroring model the winding turns).
  bool cullBack = false;
  // Pixels outside are left alone.
  std::optional<ClipRect> clip;
  // Ascending within a pass; equal keys draw in the order they were added.
  std::uint64_t sortKey = 0;
};

// Sort keys: the queue in the high half, an order within it in the low half.
enum class DrawQueue : std::uint64_t { Opaque = 0, WorldCanvas = 1, CameraCanvas = 2, Overlay = 3 };
inline std::uint64_t SortKey(DrawQueue queue, std::uint32_t order) {
  return (static_cast<std::uint64_t>(queue) << 32) | order;
}

struct DrawPass {
  enum class Clear { None, Depth, ColorAndDepth };
  // The camera this pass sees through; nullptr for the overlay.
  const Camera* camera = nullptr;
  Matrix4 viewProjection{1};
  Clear clear = Clear::None;
  Color clearColor{0, 0, 0, 1};
  std::vector<DrawItem> items;
};

struct DrawList {
  // The frame's size in pixels.
  int width = 1, height = 1;
  // Camera passes in drawing order, then the overlay (screen pixels, drawn
  // over everything).
  std::vector<DrawPass> passes;

  // The pass of `camera`, or nullptr when it draws nothing this frame.
  DrawPass* PassOf(const Camera& camera);
  DrawPass& Overlay() { return passes.back(); }
  // Orders every pass's items by sort key, keeping equal keys in order.
  void Sort();
};

// A module that adds items to the list after render has opened the passes.
class DrawSource {
 public:
  virtual ~DrawSource() = default;
  virtual void FillDrawList(DrawList& list) = 0;
};

}  // namespace engine
