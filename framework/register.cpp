/*
 * Registers two component types by name and passes the launch settings to the engine as a hook,
 * without running them here.
 */
#include "framework/register.h"

#include "engine/core/registry.h"
#include "engine/core/world.h"
#include "framework/application_handler.h"
#include "framework/game_settings.h"
#include "framework/prefab_object_pool.h"

void RegisterFramework() {
  engine::RegisterType<ApplicationHandler>("ApplicationHandler");
  engine::RegisterType<PrefabObjectPool>("PrefabObjectPool");
  engine::RegisterLaunchHook(&GameSettings::Load);
}
