#include "games/dig/block.h"

#include "engine/async/delay.h"
#include "engine/core/game_object.h"
#include "engine/core/statics.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tween.h"
#include "games/dig/game_manager.h"

using namespace engine;

namespace {
constexpr float kDigSeconds = 0.6f;
constexpr float kSwingSeconds = 0.1f;
constexpr float kWaterLift = 3.0f;
}  // namespace

void Block::Reflect(TypeBuilder<Block>& t) {
  t.Base<MonoBehaviour>()
      .Field("X", &Block::X)
      .Field("Y", &Block::Y)
      .Field("_shovel", &Block::_shovel)
      .Method<&Block::Dig>("Dig")
      .Method<&Block::Cancel>("Cancel");
}

void Block::Awake() {
  // Truncation toward zero, as the cell convention of the stage expects:
  // -0.4 is column 0, -1.5 is column -1.
  const Vector3 p = GetTransform().GetPosition();
  X = static_cast<int>(p.x);
  Y = static_cast<int>(p.y);
}

void Block::Dig() {
  _token = std::make_unique<CancellationTokenSource>();
  DigTask(_token->Token());
}

Task<> Block::DigTask(CancellationToken token) {
  _shovel->SetActive(true);
  DoRotate(_shovel->GetTransform(), {0, 0, -30}, kSwingSeconds, RotateMode::Fast).SetLoops(-1, LoopType::Yoyo);
  co_await Delay(kDigSeconds, token);
  _shovel->SetActive(false);
  Tweens::Kill(&_shovel->GetTransform());
  if (auto* manager = FindObjectOfType<GameManager>()) manager->DigBlock(this);
}

void Block::Cancel() {
  _shovel->SetActive(false);
  Tweens::Kill(&_shovel->GetTransform());
  _shovel->GetTransform().SetRotation(IdentityRotation());
  DropToken();
}

// The shovel is left as it is: a dig ended by disabling keeps it swinging.
void Block::OnDisable() { DropToken(); }

void Block::DropToken() {
  if (!_token) return;
  _token->Cancel();
  _token->Dispose();
  _token.reset();
}

void Water::OnTriggerStay(Collider& other) {
  // Only a body on the collider's own object: a collider that is part of a
  // parent's body is not lifted.
  if (auto* body = other.GetGameObject().GetComponent<Rigidbody>())
    body->AddForce(vec3::up * kWaterLift, ForceMode::Force);
}
