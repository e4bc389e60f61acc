// The dig puzzle played through the program itself: a held press on the
// block under a water digs it out after 0.6 s, and the water falls into the
// hole 0.25 s later.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace {

using nlohmann::json;
using testing_support::Slurp;

// The dump's view of one cell of the puzzle's grid, and whether an object is there.
struct Seen {
  json cell;
  bool blockThere = false;
  int frame = 0;
};

Seen Look(const json& dump, int x, int y, const std::string& block) {
  Seen s;
  s.frame = dump["frame"];
  for (auto& scene : dump["scenes"])
    for (auto& o : scene["objects"]) {
      if (o["path"] == block) s.blockThere = true;
      for (auto& c : o["components"])
        if (c["type"] == "GameManager") s.cell = c["Blocks"][y][x];
    }
  return s;
}

TEST(DigEndToEnd, AHeldPressDigsTheBlockUnderAWaterAndTheWaterFallsInAQuarterSecondLater) {
  testing_support::TempDir dir;
  // The press reaches the block in frame 2; its dig counts frames 3 to 38.
  dir.Write("play.txt", R"(frames 1
press-object Stage/Dirt_2_7
wait 0.6
dump
frames 1
dump
frames 14
dump
frames 1
dump
release
frames 1
)");
  const std::string out = dir.Path() + "/out", err = dir.Path() + "/err";
  const std::string cmd = std::string(PROTOPLAY_BINARY) + " --headless --scene scenes/dig.json --script " + dir.Path() +
                          "/play.txt >" + out + " 2>" + err + " </dev/null";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << Slurp(err);
  std::istringstream lines(Slurp(out));
  std::vector<Seen> seen;
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("{\"dump\":", 0) == 0) seen.push_back(Look(json::parse(line)["dump"], 2, 7, "Stage/Dirt_2_7"));
  ASSERT_EQ(seen.size(), 4u);
  // Frame 37: still held, the block still there.
  EXPECT_EQ(seen[0].frame, 37);
  EXPECT_TRUE(seen[0].blockThere);
  EXPECT_EQ(seen[0].cell["ref"], "Stage/Dirt_2_7");
  // Frame 38: dug out; 14 frames later the cell is still empty.
  for (int i : {1, 2}) {
    SCOPED_TRACE(seen[i].frame);
    EXPECT_FALSE(seen[i].blockThere);
    EXPECT_TRUE(seen[i].cell.is_null()) << seen[i].cell;
  }
  // 0.25 s after the dig: water.
  EXPECT_EQ(seen[3].frame, 53);
  EXPECT_EQ(seen[3].cell["component"], "Water") << seen[3].cell;
  EXPECT_EQ(Slurp(err), "");
}

}  // namespace
