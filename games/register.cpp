#include "games/register.h"

#include "engine/core/registry.h"
#include "games/board/chip.h"
#include "games/board/reverse.h"

void RegisterGames() {
  engine::RegisterType<Reverse>("Reverse");
  engine::RegisterType<Chip>("Chip");
}
