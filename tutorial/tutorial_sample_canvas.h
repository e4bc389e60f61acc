#pragma once
// Walks a player through the guard layer's hole: button1, then button2,
// then area1, from which button3 (where the hole lets it through) leads
// back to button1. Each click that gets through moves the hole; clicks that
// the overlay catches are only logged.
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/registry.h"
#include "engine/ui_toolkit/button.h"
#include "tutorial/guard_layer_image.h"

namespace QuenbarUtil {

class TutorialSampleCanvas : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<TutorialSampleCanvas>& t);

  engine::Ref<GuardLayerImage> tutorialLayerImage;
  engine::Ref<engine::Button> button1;
  engine::Ref<engine::Button> button2;
  engine::Ref<engine::Button> button3;
  engine::Ref<engine::GameObject> area1;

  void Start() override;
};

}  // namespace QuenbarUtil
