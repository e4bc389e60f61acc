/*
 * Makes the engine's own types known by name; each call stores a getter, not a finished
 * description, so the order of the entries does not matter and a repeated run leaves the registry
 * as it was.
 */
#include "engine/core/register.h"

#include "engine/core/animator.h"
#include "engine/core/asset.h"
#include "engine/core/registry.h"
#include "engine/core/serialized_behaviour.h"
#include "engine/core/start_event.h"
#include "engine/core/transform.h"

namespace engine {

void RegisterCore() {
  RegisterType<Transform>("Transform");
  RegisterType<RectTransform>("RectTransform");
  RegisterType<Behaviour>("Behaviour");
  RegisterType<MonoBehaviour>("MonoBehaviour");
  RegisterType<Animator>("Animator");
  RegisterType<SerializedMonoBehaviour>("SerializedMonoBehaviour");
  RegisterType<ScriptableObject>("ScriptableObject");
  RegisterType<StartEvent>("StartEvent");
}

}  // namespace engine
