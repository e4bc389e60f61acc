#pragma once
// The dig-and-water puzzle's manager: the stage's blocks as a grid, and the
// water that flows into every hole a dig opens. Water moves down first and
// sideways only where it cannot move down, one cell per 0.25 s of real time,
// and never up. There is no goal: the stage stays until another scene loads.
#include <vector>

#include "engine/async/task.h"
#include "engine/core/registry.h"
#include "engine/core/transform.h"
#include "framework/game_system.h"
#include "games/dig/block.h"

class GameManager : public GameSystem::GameManager<GenericGameState> {
 public:
  GameManager();
  static void Reflect(engine::TypeBuilder<GameManager>& t);

  // Blocks[y][x], row 0 the lowest, column 0 the leftmost; an empty or
  // destroyed handle is an empty cell. Filled when the manager starts.
  std::vector<std::vector<engine::Ref<Block>>> Blocks;
  // The stage root: its blocks and those of its active descendants make the grid.
  engine::Ref<engine::Transform> Stage;

  // Removes a block of the grid and lets every water that touches an empty
  // cell flow.
  void DigBlock(Block* b);

 protected:
  void Start() override;

 private:
  bool IsEmpty(int x, int y) const;
  bool IsNearNull(int x, int y) const;
  // One flow step of the water in (x, y); completes when the steps it
  // started have completed.
  engine::Task<> CreateWater(int x, int y);
  void InstantiateWater(int x, int y);
  int Width() const;

  // World position of cell (0, 0).
  engine::Vector3 _origin{0, 0, 0};
  engine::Ref<Water> _waterPrefab;
};
