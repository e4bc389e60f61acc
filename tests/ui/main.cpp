// Registers what the scenes of these tests may name, in the app's order, then runs them.
#include <gtest/gtest.h>

#include "engine/register.h"
#include "ui/register.h"

int main(int argc, char** argv) {
  engine::RegisterEngine();
  RegisterUi();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
