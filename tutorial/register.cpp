/*
 * Ties each tutorial component class to a registry name that leaves out its namespace.
 */
#include "tutorial/register.h"

#include "engine/core/registry.h"
#include "tutorial/guard_layer_image.h"
#include "tutorial/tutorial_sample_canvas.h"

void RegisterTutorial() {
  engine::RegisterType<QuenbarUtil::GuardLayerImage>("GuardLayerImage");
  engine::RegisterType<QuenbarUtil::TutorialSampleCanvas>("TutorialSampleCanvas");
}
