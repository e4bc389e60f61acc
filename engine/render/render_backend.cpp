#include "engine/render/render_backend.h"

namespace engine {

static ModuleRegistrar<RenderModule> registrar("render", RenderModule::kOrder);

}  // namespace engine
