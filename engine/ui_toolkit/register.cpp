/*
 * Makes the toolkit known to the engine in one call: first the world modules, then the types under
 * their names, then the sprite loader. A type missing from this list is not registered by the
 * toolkit, so a new component needs a line here.
 */
#include "engine/ui_toolkit/register.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "engine/ui_toolkit/button.h"
#include "engine/ui_toolkit/canvas.h"
#include "engine/ui_toolkit/canvas_group.h"
#include "engine/ui_toolkit/canvas_renderer.h"
#include "engine/ui_toolkit/canvas_update.h"
#include "engine/ui_toolkit/event_system.h"
#include "engine/ui_toolkit/event_trigger.h"
#include "engine/ui_toolkit/graphic_raycaster.h"
#include "engine/ui_toolkit/image.h"
#include "engine/ui_toolkit/physics_raycaster.h"
#include "engine/ui_toolkit/selectable.h"
#include "engine/ui_toolkit/sprite.h"
#include "engine/ui_toolkit/text.h"
#include "engine/ui_toolkit/toggle.h"
#include "engine/ui_toolkit/toggle_group.h"

namespace engine {

void RegisterUiToolkit() {
  // After input (-100), so this frame's pointer events are read.
  RegisterModule({"ui_events", -50, &detail::MakeEventSystemModule});
  // This module's place in the frame comes from its own constant, not from its position in this
  // function.
  RegisterModule<CanvasUpdate>("ui_canvas", CanvasUpdate::kOrder);
  // The strings are given separately from the class names, so renaming a class in code leaves its
  // registered name unchanged.
  RegisterType<Canvas>("Canvas");
  RegisterType<CanvasGroup>("CanvasGroup");
  RegisterType<CanvasRenderer>("CanvasRenderer");
  RegisterType<Image>("Image");
  RegisterType<Text>("Text");
  RegisterType<TextLabel>("TextLabel");
  RegisterType<Sprite>("Sprite");
  RegisterType<Selectable>("Selectable");
  RegisterType<Button>("Button");
  RegisterType<Toggle>("Toggle");
  RegisterType<ToggleGroup>("ToggleGroup");
  RegisterType<EventSystem>("EventSystem");
  RegisterType<EventTrigger>("EventTrigger");
  RegisterType<GraphicRaycaster>("GraphicRaycaster");
  RegisterType<PhysicsRaycaster>("PhysicsRaycaster");
  // Sprite is an asset as well as a registered type, so it also needs a loader.
  RegisterAssetLoader<Sprite>(&LoadSpriteAsset);
}

}  // namespace engine
