#pragma once
// The tutorial overlay: covers its parent (normally the whole canvas) except
// a rectangular hole around one target object, fills the hole with the
// shape of the target's sprite, lets pointer events through inside the hole
// and reports clicks everywhere else.
//
// Hole edges are measured from the screen's bottom-left corner in canvas
// units (screen points over the canvas's world scale); the mesh is laid out
// in the overlay's own space, which has its origin at the parent's
// bottom-left corner. The two agree when the parent spans the screen from
// that corner, as a screen-space canvas does.
#include <optional>

#include "engine/core/event.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui_toolkit/event_interfaces.h"
#include "engine/ui_toolkit/image.h"

namespace QuenbarUtil {

class GuardLayerImage : public engine::Image, public engine::IPointerClickHandler {
 public:
  static void Reflect(engine::TypeBuilder<GuardLayerImage>& t);

  // The mesh builder refuses 65000 vertices; the strips take 16, so a fill
  // may add at most this many quads.
  static constexpr int kMaxFillQuads = (engine::VertexHelper::kMaxVertices - 1 - 16) / 4;

  // Extra space around the target in canvas units: x on the left and the
  // right, y below and above. A change smaller than 1e-5 is ignored.
  engine::Vector2 margin() const { return _margin; }
  void margin(const engine::Vector2& value);

  // Any object or none; the hole moves at the next rebuild.
  void SetTargetObject(engine::GameObject* targetObject);

  // Raised by a click on the overlay outside the hole.
  engine::Event<> onClickAction;

  void Awake() override;
  void Start() override;
  void Update() override;
  // False (the event goes on beneath) inside the hole, edges included.
  bool IsRaycastLocationValid(const engine::Vector2& screenPoint, engine::Camera* eventCamera) override;
  void OnPointerClick(engine::PointerEventData& eventData) override;

 protected:
  void UpdateMaterial() override;
  void OnPopulateMesh(engine::VertexHelper& vh) override;

  // Stretches the overlay over its parent with its origin at the parent's
  // bottom-left corner.
  void ResizeRectTransform();

  // Hole and strips around a target with an image, then its fill.
  void OnPopulateMeshImage(engine::VertexHelper& vh);
  // Hole and strips around a plain rectangle; the hole stays open.
  void OnPopulateMeshRect(engine::VertexHelper& vh);
  // Fills: they run after exactly the 16 strip vertices, and their
  // triangles name vertices from 16 on.
  void GenerateSimpleSpriteArea(engine::VertexHelper& vh);
  void GenerateSlicedSpriteArea(engine::VertexHelper& vh);
  void GenerateTiledSpriteArea(engine::VertexHelper& vh);

  engine::Ref<engine::GameObject> targetObject;
  engine::Ref<engine::Image> targetImage;
  engine::Vector2 _margin{0, 0};
  engine::Ref<engine::Sprite> targetSprite;
  engine::Ref<engine::RectTransform> lastRectTransform;
  float centerL = 0;
  float centerR = 0;
  float centerT = 0;
  float centerB = 0;
  float scaleX = 0;
  float scaleY = 0;
  bool initialized = false;

 private:
  // Scale factors and hole edges around the target's rectangle; with an
  // `aspect` (width over height) the hole takes the sprite's proportions.
  void CutHole(const engine::RectTransform& target, std::optional<float> aspect);
  engine::Vector3 CanvasWorldScale() const;
  // The 16 strip vertices around the strip edges, then their triangles.
  void EmitStrips(engine::VertexHelper& vh, float xL, float xR, float yB, float yT) const;
};

}  // namespace QuenbarUtil
