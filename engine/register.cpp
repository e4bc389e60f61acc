/*
 * Calls the registration function of each engine folder in one fixed sequence.
 */
#include "engine/register.h"

#include "engine/async/register.h"
#include "engine/audio/register.h"
#include "engine/core/register.h"
#include "engine/input/register.h"
#include "engine/physics/register.h"
#include "engine/platform/register.h"
#include "engine/reactive/register.h"
#include "engine/render/register.h"
#include "engine/tween/register.h"
#include "engine/ui_toolkit/register.h"

namespace engine {

void RegisterEngine() {
  RegisterCore();
  RegisterAsync();
  RegisterReactive();
  RegisterTween();
  RegisterPhysics();
  RegisterInput();
  RegisterRender();
  RegisterUiToolkit();
  RegisterAudio();
  // Being last, the platform modules run after modules of equal order from the folders above, so a
  // new folder's place in this list matters.
  RegisterPlatform();
}

}  // namespace engine
