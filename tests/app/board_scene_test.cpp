// The shipped board scene's data, loaded headless with every component the
// app places.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/scene_file.h"
#include "games/board/chip.h"
#include "support/fixture.h"

using namespace engine;

namespace {

class BoardSceneTest : public testing_support::WorldTest {};

// Each chip's stored rotation is the one the editor sets from its initial
// face, so a flipped chip starts face down.
TEST_F(BoardSceneTest, EveryChipStartsTurnedByItsInitialFace) {
  LoadSceneFile(world, "scenes/board.json", world.CreateScene("board"));
  int flipped = 0, unflipped = 0;
  for (Chip* chip : world.FindObjectsOfType<Chip>()) {
    SCOPED_TRACE(chip->GetGameObject().Path());
    Transform& t = chip->GetTransform();
    const Quaternion stored = t.GetRotation();
    (chip->IsFlipped.Value() ? flipped : unflipped)++;
    EXPECT_NEAR(t.Up().y, chip->IsFlipped.Value() ? -1 : 1, 1e-5);
    static_cast<Behaviour&>(*chip).OnValidate();
    EXPECT_NEAR(std::abs(glm::dot(t.GetRotation(), stored)), 1, 1e-5);
  }
  EXPECT_GT(flipped, 0);
  EXPECT_GT(unflipped, 0);
}

}  // namespace
