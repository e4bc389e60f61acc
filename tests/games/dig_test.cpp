#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/statics.h"
#include "engine/physics/collider.h"
#include "engine/physics/contact_listener.h"
#include "engine/physics/rigidbody.h"
#include "games/dig/block.h"
#include "games/dig/game_manager.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// Counts the trigger stays its object hears: one per physics step in which
// it overlaps a trigger.
class StayCounter : public MonoBehaviour, public ContactListener {
 public:
  static void Reflect(TypeBuilder<StayCounter>& t) { t.Base<MonoBehaviour>(); }
  int stays = 0;
  void OnTriggerStay(Collider&) override { ++stays; }
};

constexpr const char* kWaterPrefab = "prefabs/water.json";

// One block entry under Stage named B_x_y (grid column and row), at world
// (x0 + x, y0 + y, z), with its shovel as a hidden child. Water blocks are
// copies of the water prefab, as on the real stage.
Json BlockEntries(char kind, int x, int y, Vector3 at) {
  const std::string name = "B_" + std::to_string(x) + "_" + std::to_string(y);
  const Json position = {at.x, at.y, at.z};
  if (kind == 'W')
    return Json::array({{{"prefab", kWaterPrefab}, {"name", name}, {"parent", "Stage"}, {"position", position}}});
  const std::string type = kind == 'G' ? "Grass" : "Dirt";
  return Json::array(
      {{{"name", name},
        {"parent", "Stage"},
        {"position", position},
        {"components", Json::array({{{"type", type}, {"_shovel", {{"ref", "Stage/" + name + "/Shovel"}}}}})}},
       {{"name", "Shovel"}, {"parent", "Stage/" + name}, {"active", false}}});
}

// A dig stage drawn top row first: 'D' dirt, 'G' grass, 'W' water, '.' a
// hole. The lowest row is y = 0; the stage's lower-left corner stands at
// `corner` in the world. `extra` entries follow the stage.
std::string DigScene(const std::vector<std::string>& rows, Vector3 corner = {0, 0, 0}, bool manager = true,
                     const Json& extra = Json::array()) {
  Json objects = Json::array();
  if (manager)
    objects.push_back(
        {{"name", "Manager"},
         {"components", Json::array({{{"type", "GameManager"},
                                      {"Stage", {{"ref", "Stage"}, {"component", "Transform"}}},
                                      {"_waterPrefab", {{"asset", kWaterPrefab}, {"component", "Water"}}}}})}});
  objects.push_back({{"name", "Stage"}});
  const int height = static_cast<int>(rows.size());
  for (int i = 0; i < height; ++i)
    for (int x = 0; x < static_cast<int>(rows[i].size()); ++x) {
      const int y = height - 1 - i;
      if (rows[i][x] == '.') continue;
      for (auto& e : BlockEntries(rows[i][x], x, y, corner + Vector3(float(x), float(y), 0))) objects.push_back(e);
    }
  for (auto& e : extra) objects.push_back(e);
  return Json{{"objects", objects}}.dump();
}

class DigTest : public WorldTest {
 protected:
  DigTest() { RegisterType<StayCounter>("StayCounter"); }
  void Load(const std::vector<std::string>& rows, Vector3 corner = {0, 0, 0}, bool manager = true,
            const Json& extra = Json::array()) {
    LoadScene(DigScene(rows, corner, manager, extra));
    world.Tick();  // the manager starts and builds its grid
    if (manager) this->manager = Find("Manager").GetComponent<GameManager>();
  }
  Block& At(int x, int y) {
    return *Find("Stage/B_" + std::to_string(x) + "_" + std::to_string(y)).GetComponent<Block>();
  }
  GameObject& ShovelOf(int x, int y) {
    return Find("Stage/B_" + std::to_string(x) + "_" + std::to_string(y) + "/Shovel");
  }
  // The grid as rows, top first, in the letters of DigScene.
  std::vector<std::string> Grid() {
    std::vector<std::string> out;
    for (auto row = manager->Blocks.rbegin(); row != manager->Blocks.rend(); ++row) {
      std::string line;
      for (auto& cell : *row) {
        Block* b = cell.Get();
        line += !b ? '.' : dynamic_cast<Water*>(b) ? 'W' : dynamic_cast<Grass*>(b) ? 'G' : 'D';
      }
      out.push_back(line);
    }
    return out;
  }
  int WaterCount() { return static_cast<int>(world.FindObjectsOfType<Water>().size()); }
  // Signed angle of the shovel about Z, in degrees.
  static float Swing(const GameObject& shovel) {
    const float z = shovel.GetTransform().GetEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }

  GameManager* manager = nullptr;
};

TEST_F(DigTest, CellIsTheWorldPositionTruncatedTowardZero) {
  struct Case {
    Vector3 at;
    int x, y;
  };
  for (const Case& c : {Case{{2.7f, -0.4f, 5}, 2, 0}, Case{{-1.5f, 0.99f, 0}, -1, 0}, Case{{-0.4f, -2.7f, 1}, 0, -2}}) {
    SCOPED_TRACE(std::to_string(c.at.x) + ", " + std::to_string(c.at.y));
    GameObject& go = world.CreateGameObject("Block");
    go.GetTransform().SetPosition(c.at);
    auto& block = go.AddComponent<Dirt>();
    EXPECT_EQ(block.X, c.x);
    EXPECT_EQ(block.Y, c.y);
  }
}

// A dig started between frames counts from the next frame on: 0.6 s at 60
// frames a second is 36 ticks, 18 at time scale 2.
struct HoldCase {
  const char* name;
  float timeScale;
  int ticksToComplete;  // 0: never
};

class DigHoldTest : public DigTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(DigHoldTest, RemovesTheBlockAfterSixTenthsOfScaledTimeWhileTheShovelSwings) {
  const HoldCase& c = GetParam();
  Load({"W", "D", "D"});
  world.Time().timeScale = c.timeScale;
  Block& block = At(0, 1);
  GameObject& shovel = ShovelOf(0, 1);
  Ref<Block> alive(&block);
  block.Dig();
  EXPECT_TRUE(shovel.ActiveSelf());  // shown inside Dig
  // The swing: to -30 degrees about Z in 0.1 s of scaled time and back,
  // never further.
  float least = 0;
  const int ticks = c.ticksToComplete ? c.ticksToComplete - 1 : 120;
  for (int i = 0; i < ticks; ++i) {
    world.Tick();
    least = std::min(least, Swing(shovel));
  }
  ASSERT_TRUE(alive);
  if (c.timeScale > 0) {
    EXPECT_NEAR(least, -30, 0.5f);
    EXPECT_GT(least, -30.01f);
  } else {
    EXPECT_EQ(least, 0);
  }
  EXPECT_TRUE(shovel.ActiveSelf());
  EXPECT_EQ(Grid(), (std::vector<std::string>{"W", "D", "D"}));
  if (!c.ticksToComplete) return;
  world.Tick();
  EXPECT_FALSE(alive);  // destroyed at the end of the completing frame
  EXPECT_EQ(Grid(), (std::vector<std::string>{"W", ".", "D"}));
  EXPECT_TRUE(log.Errors().empty());
}

INSTANTIATE_TEST_SUITE_P(TimeScales, DigHoldTest,
                         ::testing::Values(HoldCase{"Normal", 1, 36}, HoldCase{"Double", 2, 18},
                                           HoldCase{"Stopped", 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DigTest, CancelBeforeCompletionKeepsTheBlockAndResetsTheShovel) {
  Load({"W", "D", "D"});
  Block& block = At(0, 1);
  GameObject& shovel = ShovelOf(0, 1);
  block.Dig();
  world.RunFrames(18);           // 0.3 s
  ASSERT_LT(Swing(shovel), -1);  // swung out
  block.Cancel();
  EXPECT_FALSE(shovel.ActiveSelf());
  EXPECT_EQ(Swing(shovel), 0);
  world.RunFrames(60);
  // No tween left to turn it, and the manager never heard of the block: the
  // water above would have flowed.
  EXPECT_EQ(shovel.GetTransform().GetRotation(), IdentityRotation());
  EXPECT_EQ(Grid(), (std::vector<std::string>{"W", "D", "D"}));
  // An idle block can be dug again.
  block.Dig();
  world.RunFrames(36);
  EXPECT_EQ(Grid(), (std::vector<std::string>{"W", ".", "D"}));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DigTest, ASecondDigLeavesTheFirstToCompleteDespiteCancel) {
  Load({"D", "D"});
  Block& block = At(0, 1);
  Ref<Block> alive(&block);
  block.Dig();
  world.RunFrames(18);
  block.Dig();
  world.Tick();
  block.Cancel();  // reaches only the second dig
  EXPECT_FALSE(ShovelOf(0, 1).ActiveSelf());
  world.RunFrames(16);  // 36 ticks after the first dig, minus one
  EXPECT_TRUE(alive);
  world.Tick();
  EXPECT_FALSE(alive);
  EXPECT_EQ(Grid(), (std::vector<std::string>{".", "D"}));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DigTest, CancelWithoutADigHidesAndResetsTheShovelOnly) {
  Load({"D"});
  Block& block = At(0, 0);
  GameObject& shovel = ShovelOf(0, 0);
  shovel.SetActive(true);
  shovel.GetTransform().SetEulerAngles({0, 0, 40});
  block.Cancel();
  block.Cancel();
  EXPECT_FALSE(shovel.ActiveSelf());
  EXPECT_EQ(shovel.GetTransform().GetRotation(), IdentityRotation());
  block.GetGameObject().SetActive(false);  // disabling after Cancel
  block.GetGameObject().SetActive(true);
  world.RunFrames(3);
  EXPECT_EQ(Grid(), std::vector<std::string>{"D"});
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DigTest, DeactivatingADiggingBlockEndsTheDigAndLeavesAShovelElsewhereSwinging) {
  // This block's shovel is an object of its own, outside the block.
  const Json extra =
      Json::array({{{"name", "Loose Shovel"}, {"active", false}},
                   {{"name", "Lone"},
                    {"parent", "Stage"},
                    {"position", {1, 1, 0}},
                    {"components", Json::array({{{"type", "Dirt"}, {"_shovel", {{"ref", "Loose Shovel"}}}}})}}});
  Load({"WD", "DD"}, {0, 0, 0}, true, extra);
  Block& lone = *Find("Stage/Lone").GetComponent<Block>();
  GameObject& shovel = Find("Loose Shovel");
  lone.Dig();
  world.RunFrames(10);
  lone.GetGameObject().SetActive(false);
  world.RunFrames(60);
  EXPECT_TRUE(Find("Stage/Lone").GetComponent<Block>());
  EXPECT_TRUE(shovel.ActiveSelf());
  const float before = Swing(shovel);
  world.RunFrames(2);
  EXPECT_NE(Swing(shovel), before);  // still swinging
  EXPECT_EQ(Grid(), (std::vector<std::string>{"WD", "DD"}));
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(DigTest, ACompletedDigWithoutAManagerOnlyHidesTheShovel) {
  Load({"D"}, {0, 0, 0}, false);
  At(0, 0).Dig();
  world.RunFrames(36);
  EXPECT_FALSE(ShovelOf(0, 0).ActiveSelf());
  const Quaternion stopped = ShovelOf(0, 0).GetTransform().GetRotation();
  world.RunFrames(5);
  EXPECT_EQ(ShovelOf(0, 0).GetTransform().GetRotation(), stopped);  // no tween left
  EXPECT_TRUE(Find("Stage/B_0_0").GetComponent<Block>());
  EXPECT_TRUE(log.Errors().empty());
}

struct PushCase {
  const char* name;
  float mass;
  bool bodyOnParent;  // the collider is a child of the body's object
};

class WaterPushTest : public DigTest, public ::testing::WithParamInterface<PushCase> {};

TEST_P(WaterPushTest, LiftsABodyOnTheCollidersOwnObjectWithAPlainForceOfThree) {
  const PushCase& c = GetParam();
  Json body = {{"name", "Body"},
               {"position", {0, 0, 0}},
               {"components", Json::array({{{"type", "Rigidbody"}, {"mass", c.mass}, {"useGravity", false}},
                                           {{"type", "StayCounter"}}})}};
  Json extra = Json::array({body});
  const Json box = {{"type", "BoxCollider"}, {"size", {0.2, 0.2, 0.2}}};
  if (c.bodyOnParent)
    extra.push_back({{"name", "Part"}, {"parent", "Body"}, {"components", Json::array({box})}});
  else
    extra[0]["components"].push_back(box);
  LoadScene(DigScene({"W"}, {0, 0, 0}, true, extra));
  world.RunFrames(20);
  auto* rb = Find("Body").GetComponent<Rigidbody>();
  const int stays = Find("Body").GetComponent<StayCounter>()->stays;
  ASSERT_GT(stays, 5);  // it overlaps the water's trigger step after step
  // Each stay adds 3 N for one step of 0.02 s; the last one's step is still
  // to come.
  const float expected = c.bodyOnParent ? 0 : 3.0f * 0.02f * static_cast<float>(stays - 1) / c.mass;
  EXPECT_NEAR(rb->GetVelocity().y, expected, 1e-4);
  EXPECT_NEAR(rb->GetVelocity().x, 0, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(Bodies, WaterPushTest,
                         ::testing::Values(PushCase{"Light", 1, false}, PushCase{"Heavy", 2, false},
                                           PushCase{"BodyOnParent", 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DigTest, GridSpansTheStagesActiveBlocksFromItsLowestLeftCell) {
  // x 3..5 and y -2..-1, all at z 5. Beyond them: a block on an inactive
  // object, a block outside the stage, and a second block in cell (2, 1)
  // that comes later in hierarchy order.
  const Json extra =
      Json::array({{{"name", "Off"},
                    {"parent", "Stage"},
                    {"active", false},
                    {"position", {9, 4, 5}},
                    {"components", Json::array({{{"type", "Dirt"}}})}},
                   {{"name", "Outside"}, {"position", {-4, -6, 5}}, {"components", Json::array({{{"type", "Dirt"}}})}},
                   {{"name", "Twin"},
                    {"parent", "Stage"},
                    {"position", {5, -1, 5}},
                    {"components", Json::array({{{"type", "Grass"}}})}}});
  Load({"DWD", "D.D"}, {3, -2, 5}, true, extra);
  EXPECT_EQ(Grid(), (std::vector<std::string>{"DWG", "D.D"}));
  EXPECT_EQ(At(0, 0).X, 0);
  EXPECT_EQ(At(0, 0).Y, 0);
  EXPECT_EQ(At(2, 1).X, 2);
  EXPECT_EQ(At(2, 1).Y, 1);
  // Flowed water is placed from cell (0, 0)'s world position.
  manager->DigBlock(&At(0, 1));
  world.RunFrames(15);
  EXPECT_EQ(Grid(), (std::vector<std::string>{".WG", "DWD"}));
  Block* flowed = manager->Blocks[0][1].Get();
  ASSERT_TRUE(flowed);
  EXPECT_EQ(flowed->GetTransform().GetPosition(), Vector3(4, -2, 5));
  EXPECT_EQ(flowed->GetTransform().GetParent(), nullptr);  // at the scene's root
  EXPECT_EQ(flowed->X, 1);
  EXPECT_EQ(flowed->Y, 0);
  EXPECT_TRUE(log.Errors().empty());
}

struct BadStageCase {
  const char* name;
  std::vector<std::string> rows;
  bool stageActive;
  const char* error;
};

class BadStageTest : public DigTest, public ::testing::WithParamInterface<BadStageCase> {};

TEST_P(BadStageTest, BuildsNoGridAndSaysWhichStage) {
  const BadStageCase& c = GetParam();
  Json doc = Json::parse(DigScene(c.rows));
  for (auto& o : doc["objects"])
    if (o["name"] == "Stage") o["active"] = c.stageActive;
  LoadScene(doc.dump());
  world.Tick();
  manager = Find("Manager").GetComponent<GameManager>();
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find(c.error), std::string::npos) << log.Errors()[0];
  EXPECT_TRUE(manager->Blocks.empty());
  if (!c.stageActive) return;
  // The blocks keep their world cells, and a completed dig is refused
  // without removing anything.
  Block& top = At(0, 1);
  EXPECT_EQ(top.Y, 1);
  top.Dig();
  world.RunFrames(36);
  ASSERT_EQ(log.Errors().size(), 2u);
  EXPECT_NE(log.Errors()[1].find("outside the 0 x 0 grid"), std::string::npos) << log.Errors()[1];
  EXPECT_TRUE(Find("Stage/B_0_1").GetComponent<Block>());
}

INSTANTIATE_TEST_SUITE_P(
    Stages, BadStageTest,
    ::testing::Values(BadStageCase{"NoActiveBlock", {"DD"}, false, "Stage 'Stage' holds no active block"},
                      BadStageCase{"NoLowestLeftBlock",
                                   {"D.", ".D"},
                                   true,
                                   "Stage 'Stage' has no block at its lowest-left cell (0, 0)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The flow, frame by frame after the first dig: digs happen at their frame
// before the grid is compared. A flow step waits 0.25 s of real time: 15
// frames.
struct FlowCase {
  const char* name;
  std::vector<std::string> stage;
  struct Dig {
    int frame, x, y;
  };
  std::vector<Dig> digs;
  struct Moment {
    int frame;
    std::vector<std::string> grid;
  };
  std::vector<Moment> moments;
};

class WaterFlowTest : public DigTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(WaterFlowTest, FlowsDownFirstAndSidewaysWhereBlocked) {
  const FlowCase& c = GetParam();
  Load(c.stage);
  const int last = c.moments.back().frame;
  for (int frame = 0; frame <= last; ++frame) {
    for (auto& d : c.digs)
      if (d.frame == frame) manager->DigBlock(&At(d.x, d.y));
    for (auto& m : c.moments)
      if (m.frame == frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::vector<std::string> grid = Grid();
        EXPECT_EQ(grid, m.grid);
        // One water per water cell: none was filled twice.
        int cells = 0;
        for (auto& row : grid) cells += static_cast<int>(std::count(row.begin(), row.end(), 'W'));
        EXPECT_EQ(WaterCount(), cells);
      }
    world.Tick();
  }
  EXPECT_TRUE(log.Errors().empty());
}

using Rows = std::vector<std::string>;

INSTANTIATE_TEST_SUITE_P(
    Stages, WaterFlowTest,
    ::testing::Values(
        FlowCase{"NeverUpward", {"D.D", "DWD"}, {{0, 0, 1}}, {{60, {"..D", "DWD"}}}},
        FlowCase{"NeverDiagonal", {"WD", "DD"}, {{0, 1, 0}}, {{60, {"WD", "D."}}}},
        FlowCase{"RightNeighbourInRowZero", {"WD"}, {{0, 1, 0}}, {{14, {"W."}}, {15, {"WW"}}}},
        // Down the shaft one cell per step, past the holes beside it; only
        // the bottom spreads. A later dig elsewhere restarts the fallen water,
        // which now finds the cell below occupied and spreads.
        FlowCase{"Shaft",
                 {"DWDD", "...D", "D.DD", "D..D"},
                 {{0, 3, 3}, {100, 3, 0}},
                 {{14, {"DWD.", "...D", "D.DD", "D..D"}},
                  {15, {"DWD.", ".W.D", "D.DD", "D..D"}},
                  {30, {"DWD.", ".W.D", "DWDD", "D..D"}},
                  {45, {"DWD.", ".W.D", "DWDD", "DW.D"}},
                  {60, {"DWD.", ".W.D", "DWDD", "DWWD"}},
                  {99, {"DWD.", ".W.D", "DWDD", "DWWD"}},
                  {115, {"DWD.", "WWWD", "DWDD", "DWWW"}}}},
        FlowCase{"TwoWatersBesideOneHole", {"WDW"}, {{0, 1, 0}}, {{15, {"WWW"}}, {45, {"WWW"}}}},
        FlowCase{
            "DugWaterRefilledFromAbove", {"DWD", "DWD"}, {{0, 1, 0}}, {{14, {"DWD", "D.D"}}, {15, {"DWD", "DWD"}}}},
        FlowCase{
            "DugWaterRefilledFromBeside", {"DDD", "WWD"}, {{0, 1, 0}}, {{15, {"DDD", "WWD"}}, {45, {"DDD", "WWD"}}}},
        // Both the water beside and the one above touch the hole; the one
        // beside comes first in scan order and fills it.
        FlowCase{"DugWaterBesideAndAbove", {"DWD", "WWD"}, {{0, 1, 0}}, {{15, {"DWD", "WWD"}}, {45, {"DWD", "WWD"}}}},
        FlowCase{"OneCellWide", {"W", "D", "D"}, {{0, 0, 1}}, {{15, {"W", "W", "D"}}, {45, {"W", "W", "D"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DigTest, FlowStepsEndQuietlyWhenTheManagersSceneGoes) {
  SetBuildList({DigScene({"W", "D"}), R"({"objects": []})"});
  world.LoadSceneImmediate(0);
  world.Tick();
  manager = Find("Manager").GetComponent<GameManager>();
  manager->DigBlock(&At(0, 0));
  world.LoadScene(1);
  world.RunFrames(40);
  EXPECT_EQ(world.GetActiveScene().GetBuildIndex(), 1);
  EXPECT_EQ(WaterCount(), 0);
  EXPECT_TRUE(log.Errors().empty());
}

}  // namespace
