// Registers what the scenes of these tests may name, in the app's order, then runs them.
#include <gtest/gtest.h>

#include "engine/register.h"
#include "framework/register.h"
#include "games/register.h"

int main(int argc, char** argv) {
  engine::RegisterEngine();
  RegisterFramework();
  RegisterGames();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
