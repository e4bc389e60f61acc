// Registers what the scenes and data assets of these tests may name, in the
// app's order, then runs them.
#include <gtest/gtest.h>

#include "engine/core/registry.h"
#include "engine/register.h"
#include "sdk/register.h"
#include "sdk/sdk_fixture.h"

int main(int argc, char** argv) {
  engine::RegisterEngine();
  RegisterSdk();
  // The stand-ins that the tests' resource folders hold.
  engine::RegisterType<sdk_test::TestInitializer>("TestInitializer");
  engine::RegisterType<sdk_test::DefaultIdInitializer>("DefaultIdInitializer");
  engine::RegisterType<sdk_test::TestConsentTool>("TestConsentTool");
  engine::RegisterType<sdk_test::TestAnalytics>("TestAnalytics");
  engine::RegisterType<sdk_test::TestAds>("TestAds");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
