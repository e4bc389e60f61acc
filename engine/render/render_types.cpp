#include "engine/render/mesh_renderer.h"
#include "engine/render/virtual_camera.h"

namespace engine {

PROTOPLAY_REGISTER(MeshRenderer, "MeshRenderer")
PROTOPLAY_REGISTER(VirtualCamera, "VirtualCamera")

}  // namespace engine
