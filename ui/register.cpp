/*
 * Registers each component type under a string equal to its class name; a new component needs its
 * own line here, with its header included above.
 */
#include "ui/register.h"

#include "engine/core/registry.h"
#include "ui/camera_rect_selector.h"
#include "ui/load_screen.h"
#include "ui/multifunctional_button.h"
#include "ui/multifunctional_check_box.h"
#include "ui/multifunctional_toggle.h"

void RegisterUi() {
  engine::RegisterType<MultifunctionalButton>("MultifunctionalButton");
  engine::RegisterType<MultifunctionalCheckBox>("MultifunctionalCheckBox");
  engine::RegisterType<MultifunctionalToggle>("MultifunctionalToggle");
  engine::RegisterType<LoadScreen>("LoadScreen");
  engine::RegisterType<CameraRectSelector>("CameraRectSelector");
}
