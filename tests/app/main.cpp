// Registers what the scenes of these tests may name, in the app's order, then runs them.
#include <gtest/gtest.h>

#include "app/register_all.h"

int main(int argc, char** argv) {
  protoplay::RegisterAll();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
