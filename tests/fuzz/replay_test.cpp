// Every file of the fuzz corpus, the crashes found so far among them, run
// through its target as the fuzz build runs it: on this build the sanitizers
// are those of the test pass, and a fault fails the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "fuzz/targets.h"

namespace protoplay::fuzz {
// Names the case in test output.
void PrintTo(const Target& target, std::ostream* os) { *os << target.name; }
}  // namespace protoplay::fuzz

namespace {

namespace fs = std::filesystem;
using protoplay::fuzz::kTargets;
using protoplay::fuzz::Target;

const fs::path kCorpus = fs::path(PROTOPLAY_SOURCE_DIR) / "fuzz" / "corpus";

std::vector<fs::path> FilesOf(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.is_regular_file()) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  return files;
}

class FuzzReplayTest : public ::testing::TestWithParam<Target> {};

TEST_P(FuzzReplayTest, EveryCorpusFileRunsCleanly) {
  const fs::path folder = kCorpus / GetParam().name;
  ASSERT_TRUE(fs::is_directory(folder)) << folder << ": every target keeps a seed corpus";
  const std::vector<fs::path> files = FilesOf(folder);
  EXPECT_FALSE(files.empty()) << folder;
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.string());
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NO_THROW(GetParam().run(bytes));
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, ::testing::ValuesIn(kTargets),
                         [](const auto& info) { return std::string(info.param.name); });

// A corpus folder without a target would never be replayed.
TEST(FuzzCorpusTest, EveryFolderHasATarget) {
  std::set<std::string> names;
  for (const Target& t : kTargets) names.insert(t.name);
  for (const auto& e : fs::directory_iterator(kCorpus))
    EXPECT_TRUE(names.count(e.path().filename().string())) << e.path() << " has no fuzz target";
}

}  // namespace
