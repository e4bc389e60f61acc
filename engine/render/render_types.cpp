#include "engine/render/mesh_renderer.h"
#include "engine/render/virtual_camera.h"

namespace engine {}  // namespace engine
