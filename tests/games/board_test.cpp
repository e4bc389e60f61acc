#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/input/input.h"
#include "engine/ui_toolkit/event_trigger.h"
#include "games/board/chip.h"
#include "games/board/reverse.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// A board scene from rows of cells: 'F' a flipped chip, 'U' an unflipped
// one, '.' an empty cell. Row i is Y = i; chips stand one world unit apart,
// at (X, 0, Y).
std::string BoardScene(const std::vector<std::string>& rows, const std::string& extraChip = "") {
  const int maxY = static_cast<int>(rows.size());
  const int maxX = static_cast<int>(rows[0].size());
  std::string objects = R"(
    {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    {"name": "Board", "components": [
      {"type": "Reverse", "_maxX": )" +
                        std::to_string(maxX) + R"(, "_maxY": )" + std::to_string(maxY) + R"(,
       "_uiCanvas": {"ref": "Canvas", "component": "RectTransform"}, "_cursor": {"ref": "Canvas/Cursor"},
       "_cursolImg1": {"ref": "Canvas/Cursor/Up"}, "_cursolImg2": {"ref": "Canvas/Cursor/Down"},
       "_audioSource": {"ref": "Board", "component": "AudioSource"}, "_flipClip": {"asset": "audio/miss.wav"}},
      {"type": "AudioSource"}]},
    {"name": "Canvas", "rect": {}, "components": [{"type": "Canvas"}]},
    {"name": "Cursor", "parent": "Canvas", "rect": {}},
    {"name": "Up", "parent": "Canvas/Cursor", "rect": {}},
    {"name": "Down", "parent": "Canvas/Cursor", "rect": {}})";
  auto chip = [](int x, int y, bool flipped, bool trigger) {
    const std::string name = "C" + std::to_string(x) + std::to_string(y);
    return R"(,
    {"name": ")" +
           name + R"(", "parent": "Board", "position": [)" + std::to_string(x) + ", 0, " + std::to_string(y) +
           R"(], "components": [
      {"type": "Chip", "X": )" +
           std::to_string(x) + R"(, "Y": )" + std::to_string(y) + R"(, "_isFlipped": )" + (flipped ? "true" : "false") +
           R"(,
       "_audioSource": {"ref": "Board/)" +
           name + R"(", "component": "AudioSource"},
       "_flipClip": {"asset": "audio/flip.wav"}},
      {"type": "AudioSource"})" +
           (trigger ? R"(, {"type": "EventTrigger"})" : "") + "]}";
  };
  for (int y = 0; y < maxY; ++y)
    for (int x = 0; x < maxX; ++x)
      if (rows[y][x] != '.') objects += chip(x, y, rows[y][x] == 'F', true);
  return R"({"objects": [)" + objects + extraChip + "]}";
}

class BoardTest : public WorldTest {
 protected:
  void Load(const std::vector<std::string>& rows) {
    LoadScene(BoardScene(rows));
    world.Tick();  // the board starts and registers its chips
    board = Find("Board").GetComponent<Reverse>();
    playsBefore = AudioModule::Plays().size();
  }
  // The board as build index 1 of [empty, board, empty], so that an advance
  // shows as build index 2.
  void LoadInBuildList(const std::vector<std::string>& rows) {
    SetBuildList({R"({"objects": []})", BoardScene(rows), R"({"objects": []})"});
    world.LoadSceneImmediate(1);
    world.Tick();
    board = Find("Board").GetComponent<Reverse>();
  }
  Chip& At(int x, int y) { return *Find("Board/C" + std::to_string(x) + std::to_string(y)).GetComponent<Chip>(); }
  // The logical faces as rows of 'F' / 'U' / '.'.
  std::vector<std::string> Faces(int maxX, int maxY) {
    std::vector<std::string> rows(maxY, std::string(maxX, '.'));
    for (Chip* c : world.FindObjectsOfType<Chip>()) rows[c->Y][c->X] = c->IsFlipped.Value() ? 'F' : 'U';
    return rows;
  }
  std::vector<Voice> NewPlays() {
    auto& all = AudioModule::Plays();
    return {all.begin() + static_cast<long>(playsBefore), all.end()};
  }
  Reverse* board = nullptr;
  std::size_t playsBefore = 0;
};

struct TapCase {
  const char* name;
  std::vector<std::string> before;
  int x, y;
  std::vector<std::string> after;  // equal to `before`: a miss
};

void PrintTo(const TapCase& c, std::ostream* os) { *os << c.name; }

class BoardTapTest : public BoardTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(BoardTapTest, TurnsRunsClosedByTheOtherFaceAndThenTheTappedChip) {
  const TapCase& c = GetParam();
  Load(c.before);
  board->ReverseChip(&At(c.x, c.y));
  const auto maxX = static_cast<int>(c.before[0].size()), maxY = static_cast<int>(c.before.size());
  EXPECT_EQ(Faces(maxX, maxY), c.after);
  const bool miss = c.before == c.after;
  if (miss) {
    // The hop and the board's miss clip, and no log line.
    ASSERT_EQ(NewPlays().size(), 1u);
    EXPECT_EQ(NewPlays()[0].sourceName, "Board");
    EXPECT_TRUE(log.Plain().empty());
    const float y0 = At(c.x, c.y).GetTransform().GetLocalPosition().y;
    float furthest = 0;
    for (int i = 0; i < 12; ++i) {
      world.Tick();
      furthest = std::max(furthest, std::abs(At(c.x, c.y).GetTransform().GetLocalPosition().y - y0));
    }
    EXPECT_GT(furthest, 0.1f);  // the hop moved it along Y
    world.RunFrames(6);
    EXPECT_NEAR(At(c.x, c.y).GetTransform().GetLocalPosition().y, y0, 1e-5);
  } else {
    ASSERT_EQ(log.Plain().size(), 1u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, BoardTapTest,
    ::testing::Values(TapCase{"AllNeighboursOtherFace", {"FFF", "FUF", "FFF"}, 1, 1, {"FFF", "FUF", "FFF"}},
                      TapCase{"RunClosedByOtherFace", {"UUUF"}, 0, 0, {"FFFF"}},
                      TapCase{"RunReachesEdge", {"UUU"}, 0, 0, {"UUU"}},
                      TapCase{"RunReachesEmptyCell", {"UU.F"}, 0, 0, {"UU.F"}},
                      TapCase{"SeveralDirectionsOnce",
                              {"F.F.F", ".UUU.", "FUUUF", ".UUU.", "F.F.F"},
                              2,
                              2,
                              {"F.F.F", ".FFF.", "FFFFF", ".FFF.", "F.F.F"}},
                      TapCase{"DiagonalOnly", {"U..", ".U.", "..F"}, 0, 0, {"F..", ".F.", "..F"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BoardTest, CursorFollowsThePointerAndShowsTheHeldImage) {
  Load({"UU"});
  auto& input = world.GetModule<InputModule>();
  input.InjectPress({300, 400});
  world.Tick();
  EXPECT_FALSE(Find("Canvas/Cursor/Up").ActiveSelf());
  EXPECT_TRUE(Find("Canvas/Cursor/Down").ActiveSelf());
  // Local to the overlay canvas, whose rectangle is centred on the screen.
  const Vector3 local = Find("Canvas/Cursor").GetTransform().GetLocalPosition();
  EXPECT_NEAR(local.x, 300 - world.Settings().screenWidth / 2.0f, 1e-3);
  EXPECT_NEAR(local.y, 400 - world.Settings().screenHeight / 2.0f, 1e-3);
  input.InjectRelease();
  world.Tick();
  EXPECT_TRUE(Find("Canvas/Cursor/Up").ActiveSelf());
  EXPECT_FALSE(Find("Canvas/Cursor/Down").ActiveSelf());
}

TEST_F(BoardTest, AClickOnAChipWhoseComponentIsGoneFailsAsAMissingReference) {
  Load({"FU"});
  auto* trigger = Find("Board/C00").GetComponent<EventTrigger>();
  world.Destroy(&At(0, 0));
  world.Tick();
  EXPECT_THROW(trigger->entries.back().callback.Invoke(nullptr), MissingReferenceException);
  EXPECT_THROW(board->ReverseChip(nullptr), NullReferenceException);
}

TEST_F(BoardTest, SandChipsArePredictedWithoutChangingAnything) {
  Load({"F.F.F", ".UUU.", "FUUUF", ".UUU.", "F.F.F"});
  std::vector<Chip*> sand = board->GetSandChips(&At(2, 2));
  // Directions (0,1), (0,-1), (1,0), (-1,0), (1,1), (-1,-1), (1,-1), (-1,1).
  std::vector<Chip*> expected{&At(2, 3), &At(2, 1), &At(3, 2), &At(1, 2), &At(3, 3), &At(1, 1), &At(3, 1), &At(1, 3)};
  EXPECT_EQ(sand, expected);
  EXPECT_TRUE(board->GetSandChips(nullptr).empty());
  EXPECT_EQ(Faces(5, 5), (std::vector<std::string>{"F.F.F", ".UUU.", "FUUUF", ".UUU.", "F.F.F"}));
}

TEST_F(BoardTest, SolvingTapLogsEqualCountsAndAdvancesTwoSecondsLaterWhileTapsMiss) {
  LoadInBuildList({"FFU", "UUU"});
  board->ReverseChip(&At(0, 0));
  EXPECT_EQ(log.Plain(), std::vector<std::string>{"6 :: 6"});
  board->ReverseChip(&At(2, 1));  // nothing of the other face is left: a miss
  EXPECT_EQ(log.Plain().size(), 1u);
  world.RunFrames(119);
  EXPECT_EQ(world.GetActiveScene().GetBuildIndex(), 1);
  world.Tick();
  EXPECT_EQ(world.GetActiveScene().GetBuildIndex(), 2);
}

TEST_F(BoardTest, AHitThatLeavesTheBoardUnsolvedLoadsNoScene) {
  LoadInBuildList({"UUUF", "FFFF"});
  board->ReverseChip(&At(0, 0));
  EXPECT_EQ(log.Plain(), std::vector<std::string>{"0 :: 8"});
  world.RunFrames(300);
  EXPECT_EQ(world.GetActiveScene().GetBuildIndex(), 1);
  EXPECT_NE(world.FindByPath("Board"), nullptr);
}

TEST_F(BoardTest, ChipsTurnOutwardAfterTheirDelaysWithOneFlipSoundPerFrame) {
  Load({"UUUUF"});
  board->ReverseChip(&At(0, 0));
  // Frames after the tap at which each chip's displayed face follows: the
  // first tween update whose elapsed time reaches 0, 0.12, 0.24, 0.36 s.
  const int expectedFrame[4] = {1, 8, 15, 22};
  int turnedAt[4] = {-1, -1, -1, -1};
  for (int frame = 1; frame <= 45; ++frame) {
    world.Tick();
    for (int x = 0; x < 4; ++x)
      if (turnedAt[x] < 0 && At(x, 0).Fliping) turnedAt[x] = frame;
  }
  for (int x = 0; x < 4; ++x) EXPECT_EQ(turnedAt[x], expectedFrame[x]) << "chip " << x;
  // Each chip started in a frame of its own, so each was heard, at the pitch
  // of the displayed unflipped faces at that moment: 3, 2, 1, 0.
  std::vector<Voice> plays = NewPlays();
  ASSERT_EQ(plays.size(), 4u);
  const float pitch[4] = {1.45f, 1.3f, 1.15f, 1.0f};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(plays[i].pitch, pitch[i], 1e-5) << i;
  // The turn: a relative half turn about Z, done after 0.3 s.
  EXPECT_NEAR(std::abs(At(3, 0).GetTransform().GetEulerAngles().z - 180.0f), 0.0f, 1e-3);
}

TEST_F(BoardTest, TurnDelayFollowsTheLargerOfTheXAndZOffsets) {
  Load({"UUUU", "UUUU", "UUUU", "UUUU"});
  board->Select.SetValue(Ref<Chip>(&At(0, 0)));
  struct Case {
    int x, y;   // world X and Z offsets from the selected chip
    int frame;  // after the toggle: the first whose elapsed time reaches 0.12 per unit
  } cases[] = {{1, 1, 8}, {2, 2, 15}, {3, 1, 22}, {1, 3, 22}, {0, 2, 15}};
  for (const Case& c : cases) At(c.x, c.y).IsFlipped.SetValue(true);
  int turnedAt[std::size(cases)] = {};
  for (int frame = 1; frame <= 30; ++frame) {
    world.Tick();
    for (std::size_t i = 0; i < std::size(cases); ++i)
      if (!turnedAt[i] && At(cases[i].x, cases[i].y).Fliping) turnedAt[i] = frame;
  }
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(::testing::Message() << "offset " << cases[i].x << ", " << cases[i].y);
    EXPECT_EQ(turnedAt[i], cases[i].frame);
  }
}

TEST_F(BoardTest, ChipsStartingInTheSameFrameAreHeardOnce) {
  Load({"FUUUF"});
  board->ReverseChip(&At(2, 0));  // two runs of one chip each, both 1 unit away
  world.RunFrames(30);
  EXPECT_EQ(NewPlays().size(), 2u);  // the tapped chip, then the pair together
}

TEST_F(BoardTest, ChipToggledTwiceBeforeItsAnimationRunsTwoAnimations) {
  Load({"UUF"});
  Chip& chip = At(1, 0);
  board->Select.SetValue(Ref<Chip>(&At(0, 0)));
  chip.IsFlipped.SetValue(true);
  chip.IsFlipped.SetValue(false);
  world.RunFrames(40);
  EXPECT_FALSE(chip.Fliping);
  EXPECT_EQ(chip.Fliping, chip.IsFlipped.Value());
  EXPECT_EQ(NewPlays().size(), 1u);  // both started in the same frame: heard once
}

TEST_F(BoardTest, FlippedChipStartsTurnedOverAndCountedAsFlipped) {
  Load({"FU"});
  EXPECT_TRUE(At(0, 0).Fliping);
  EXPECT_TRUE(At(0, 0).IsFlipped.Value());
  EXPECT_EQ(board->GetChipCount(), 2);
  EXPECT_EQ(board->GetClearChipCount(), 1);
  // The editor's validation sets the rotation that the scene data stores: a
  // flipped chip lies face down, an unflipped one face up.
  for (Chip* chip : {&At(0, 0), &At(1, 0)}) {
    SCOPED_TRACE(chip->GetGameObject().GetName());
    chip->GetTransform().SetEulerAngles({10, 20, 30});
    static_cast<Behaviour&>(*chip).OnValidate();
    const Quaternion expected = chip->IsFlipped.Value() ? FromEuler({0, 0, -180}) : IdentityRotation();
    EXPECT_NEAR(std::abs(glm::dot(chip->GetTransform().GetRotation(), expected)), 1, 1e-5);
  }
}

struct BadChipCase {
  const char* name;
  const char* chip;   // one more chip entry, after the two good ones
  const char* error;  // a piece of the logged failure
  int counted;        // chips on the board afterwards
};

void PrintTo(const BadChipCase& c, std::ostream* os) { *os << c.name; }

class BoardRegistrationTest : public BoardTest, public ::testing::WithParamInterface<BadChipCase> {};

TEST_P(BoardRegistrationTest, StopsAtTheFirstBadChip) {
  const BadChipCase& c = GetParam();
  LoadScene(BoardScene({"UUU"}, c.chip));
  world.Tick();
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_NE(log.Errors()[0].find(c.error), std::string::npos) << log.Errors()[0];
  EXPECT_EQ(Find("Board").GetComponent<Reverse>()->GetChipCount(), c.counted);
}

INSTANTIATE_TEST_SUITE_P(BadChips, BoardRegistrationTest,
                         ::testing::Values(
                             // Outside the board: nothing is written for it.
                             BadChipCase{"OutsideTheBoard", R"(,
          {"name": "Stray", "parent": "Board", "components": [{"type": "Chip", "X": 5, "Y": 0}]})",
                                         "outside", 3},
                             // Without an event trigger: stored in its cell (replacing the chip
                             // there) and counted, but never tappable.
                             BadChipCase{"NoEventTrigger", R"(,
          {"name": "Mute", "parent": "Board", "components": [{"type": "Chip", "X": 1, "Y": 0}]})",
                                         "EventTrigger", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
