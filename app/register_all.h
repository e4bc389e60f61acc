// Every folder's registration, bottom up, in the one order the app and its
// tests share. Call it before the first world: each world makes the modules
// that are registered when it is constructed.
#pragma once

#include "engine/register.h"
#include "framework/register.h"
#include "games/register.h"
#include "sdk/register.h"
#include "tutorial/register.h"
#include "ui/register.h"

namespace protoplay {

inline void RegisterAll() {
  engine::RegisterEngine();
  RegisterFramework();
  RegisterGames();
  RegisterUi();
  RegisterTutorial();
  RegisterSdk();
}

}  // namespace protoplay
