#include "engine/render/render_backend.h"

namespace engine {}  // namespace engine
