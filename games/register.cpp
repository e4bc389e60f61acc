/*
 * Enters the games' component types in the engine's registry, each under a string equal to its
 * class name.
 */
#include "games/register.h"

#include "engine/core/registry.h"
#include "games/board/chip.h"
#include "games/board/reverse.h"
#include "games/dig/block.h"
#include "games/dig/game_manager.h"
#include "games/joystick_move.h"
#include "games/ragdoll/fat.h"
#include "games/ragdoll/fat_chara.h"
#include "games/ragdoll/ragdoll_controller.h"

void RegisterGames() {
  engine::RegisterType<Reverse>("Reverse");
  engine::RegisterType<Chip>("Chip");
  // The subclasses need entries of their own; their Reflect names Block as base.
  engine::RegisterType<Block>("Block");
  engine::RegisterType<Dirt>("Dirt");
  engine::RegisterType<Grass>("Grass");
  engine::RegisterType<Water>("Water");
  // The dig puzzle's class, not the GameSystem::GameManager template that Reverse and Fat derive
  // from.
  engine::RegisterType<GameManager>("GameManager");
  engine::RegisterType<JoystickMove>("JoystickMove");
  engine::RegisterType<Fat>("Fat");
  engine::RegisterType<FatChara>("FatChara");
  engine::RegisterType<RagdollController>("RagdollController");
}
