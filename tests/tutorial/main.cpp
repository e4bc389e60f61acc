// Registers what the scenes of these tests may name, in the app's order, then runs them.
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/register.h"
#include "guard_fixture.h"
#include "tutorial/register.h"

int main(int argc, char** argv) {
  engine::RegisterEngine();
  RegisterTutorial();
  // The probes that several of these tests place from scene data.
  engine::RegisterType<tutorial_test::GuardProbe>("GuardProbe");
  engine::RegisterType<tutorial_test::LateTargeter>("LateTargeter");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
