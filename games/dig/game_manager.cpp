#include "games/dig/game_manager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/async/delay.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"

using namespace engine;

namespace {
constexpr double kFlowStepSeconds = 0.25;

// Flow steps are not stopped when the manager goes (its scene unloaded): a
// step that wakes after that ends here quietly instead of reporting the
// manager's absence.
Task<> RunFlow(Ref<GameManager> manager, Task<> step) {
  try {
    co_await step;
  } catch (const MissingReferenceException&) {
    if (manager) throw;
  }
}
}  // namespace

GameManager::GameManager() = default;

void GameManager::Reflect(TypeBuilder<GameManager>& t) {
  t.Base<GameSystem::GameManager<GenericGameState>>()
      .State("Blocks", &GameManager::Blocks)
      .Field("Stage", &GameManager::Stage)
      .Field("_waterPrefab", &GameManager::_waterPrefab);
}

void GameManager::Start() {
  const std::vector<Block*> found = Stage->GetGameObject().GetComponentsInChildren<Block>();
  const std::string stage = Stage->GetGameObject().Path();
  if (found.empty()) {
    Debug::LogError(fmt::format("Stage '{}' holds no active block: no grid is built", stage));
    return;
  }
  int minX = found[0]->X, maxX = found[0]->X, minY = found[0]->Y, maxY = found[0]->Y;
  for (const Block* b : found) {
    minX = std::min(minX, b->X);
    maxX = std::max(maxX, b->X);
    minY = std::min(minY, b->Y);
    maxY = std::max(maxY, b->Y);
  }
  // Cell (0, 0) gives every flowed water its place, so without it there is
  // no grid rather than one placed by guess.
  if (std::none_of(found.begin(), found.end(), [&](const Block* b) { return b->X == minX && b->Y == minY; })) {
    Debug::LogError(
        fmt::format("Stage '{}' has no block at its lowest-left cell ({}, {}): no grid is built", stage, minX, minY));
    return;
  }
  for (int y = minY; y <= maxY; ++y) Blocks.emplace_back(static_cast<std::size_t>(maxX - minX + 1));
  for (Block* b : found) {
    b->X -= minX;
    b->Y -= minY;
    // A later block in hierarchy order takes a shared cell.
    Blocks[static_cast<std::size_t>(b->Y)][static_cast<std::size_t>(b->X)] = Ref<Block>(b);
  }
  _origin = Blocks[0][0]->GetTransform().GetPosition();
}

int GameManager::Width() const { return Blocks.empty() ? 0 : static_cast<int>(Blocks[0].size()); }

bool GameManager::IsEmpty(int x, int y) const {
  // Checked access: a neighbour test that strays off the grid fails loudly.
  return !Blocks.at(static_cast<std::size_t>(y)).at(static_cast<std::size_t>(x));
}

bool GameManager::IsNearNull(int x, int y) const {
  // The cell above never counts: water does not rise.
  return (x > 0 && IsEmpty(x - 1, y)) || (x < Width() - 1 && IsEmpty(x + 1, y)) || (y > 0 && IsEmpty(x, y - 1));
}

void GameManager::DigBlock(Block* b) {
  if (!b) throw ArgumentNullException("Value cannot be null. (Parameter 'b')");
  const int rows = static_cast<int>(Blocks.size());
  if (b->X < 0 || b->Y < 0 || b->Y >= rows || b->X >= Width())
    throw IndexOutOfRangeException(fmt::format("block '{}' at ({}, {}) lies outside the {} x {} grid",
                                               b->GetGameObject().Path(), b->X, b->Y, Width(), rows));
  Destroy(&b->GetGameObject());
  Blocks[static_cast<std::size_t>(b->Y)][static_cast<std::size_t>(b->X)] = nullptr;
  // Each step runs only up to its wait here, so the scan sees the grid as
  // the dig left it and the steps begin in scan order.
  for (auto& row : Blocks)
    for (auto& cell : row)
      if (auto* water = dynamic_cast<Water*>(cell.Get()); water && IsNearNull(water->X, water->Y))
        RunFlow(Ref<GameManager>(this), CreateWater(water->X, water->Y));
}

Task<> GameManager::CreateWater(int x, int y) {
  co_await RealtimeDelay(kFlowStepSeconds);
  // Every fill follows the test that found its cell empty without a wait in
  // between, so a cell never gets a second water while it holds one.
  if (y > 0 && IsEmpty(x, y - 1)) {
    InstantiateWater(x, y - 1);
    co_await CreateWater(x, y - 1);
    co_return;
  }
  std::vector<Task<>> sideways;
  const int width = static_cast<int>(Blocks[static_cast<std::size_t>(y)].size());
  if (x < width - 1 && IsEmpty(x + 1, y)) {
    InstantiateWater(x + 1, y);
    sideways.push_back(CreateWater(x + 1, y));
  }
  if (x > 0 && IsEmpty(x - 1, y)) {
    InstantiateWater(x - 1, y);
    sideways.push_back(CreateWater(x - 1, y));
  }
  co_await WhenAll(std::move(sideways));
}

void GameManager::InstantiateWater(int x, int y) {
  GameObject& go = Instantiate(_waterPrefab->GetGameObject());
  go.GetTransform().SetPosition(_origin + Vector3(static_cast<float>(x), static_cast<float>(y), 0));
  auto* water = go.GetComponent<Water>();
  water->X = x;
  water->Y = y;
  Blocks[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = Ref<Block>(water);
}
