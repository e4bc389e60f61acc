// Registers what the scenes of these tests may name, in the app's order, then runs them.
#include <gtest/gtest.h>

#include "engine/register.h"
#include "framework/register.h"
#include "games/register.h"
#include "sdk/register.h"
#include "tutorial/register.h"
#include "ui/register.h"

int main(int argc, char** argv) {
  engine::RegisterEngine();
  RegisterFramework();
  RegisterGames();
  RegisterUi();
  RegisterTutorial();
  RegisterSdk();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
