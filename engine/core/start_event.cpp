/*
 * Registers StartEvent under the name scene files use for it.
 */
#include "engine/core/start_event.h"

namespace engine {
PROTOPLAY_REGISTER(StartEvent, "StartEvent")
}
