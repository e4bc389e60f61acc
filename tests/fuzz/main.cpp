// The fuzz targets register every type themselves on first use, as they do
// in the fuzz build; this main only runs the tests.
#include <gtest/gtest.h>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
