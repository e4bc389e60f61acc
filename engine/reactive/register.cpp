#include "engine/reactive/register.h"

namespace engine {

void RegisterReactive() {
  // Subjects, properties and pools need no registration yet.
}

}  // namespace engine
