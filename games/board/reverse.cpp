/*
 * Runs the board of a chip-flipping puzzle, from tap to scene change. Start places the scene's
 * chips in a grid and gives each a click listener that leads to ReverseChip. A tap looks along
 * eight directions for runs of chips sharing the tapped chip's face and closed by one of the other
 * face, flips them, then flips the tapped chip. Once no chip is logically flipped, a delayed call
 * advances the scene. Update separately keeps the cursor at the pointer.
 */
#include "games/board/reverse.h"

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/tween/tween.h"
#include "engine/ui_toolkit/event_trigger.h"
#include "engine/ui_toolkit/rect_transform_utility.h"
#include "games/board/chip.h"

using namespace engine;

namespace {
// Fixed order: it decides the order in which chips are notified.
constexpr int kDirections[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
}  // namespace

Reverse::Reverse() : _maxX(6), _maxY(6) {}

void Reverse::Reflect(TypeBuilder<Reverse>& t) {
  t.Base<GameSystem::GameManager<GenericGameState>>()
      .Field("_maxX", &Reverse::_maxX)
      .Field("_maxY", &Reverse::_maxY)
      .Field("Select", &Reverse::Select)
      .Field("_uiCanvas", &Reverse::_uiCanvas)
      .Field("_cursor", &Reverse::_cursor)
      .Field("_audioSource", &Reverse::_audioSource)
      .Field("_flipClip", &Reverse::_flipClip)
      .Field("_cursolImg1", &Reverse::_cursolImg1)
      .Field("_cursolImg2", &Reverse::_cursolImg2)
      .StateFn("GetChipCount", &Reverse::GetChipCount)
      .StateFn("GetClearChipCount", &Reverse::GetClearChipCount);
}

void Reverse::Start() {
  std::vector<Chip*> found = FindObjectsOfType<Chip>();
  // Rows are indexed by Y, then X. Cells without a chip keep a null reference, which ends a run
  // just as the board edge does.
  _chips.assign(static_cast<std::size_t>(std::max(_maxY, 0)),
                std::vector<Ref<Chip>>(static_cast<std::size_t>(std::max(_maxX, 0))));
  for (Chip* chip : found) {
    if (chip->X < 0 || chip->X >= _maxX || chip->Y < 0 || chip->Y >= _maxY)
      throw IndexOutOfRangeException(fmt::format("chip '{}' at ({}, {}) lies outside the {} x {} board",
                                                 chip->GetGameObject().Path(), chip->X, chip->Y, _maxX, _maxY));
    _chips[static_cast<std::size_t>(chip->Y)][static_cast<std::size_t>(chip->X)] = Ref<Chip>(chip);
    auto* trigger = chip->GetComponent<EventTrigger>();
    if (!trigger)
      throw MissingComponentException(
          fmt::format("There is no 'EventTrigger' attached to the \"{}\" game object", chip->GetGameObject().Path()));
    EventTrigger::Entry entry;
    entry.eventID = EventTriggerType::PointerClick;
    Ref<Chip> target(chip);
    // The listener holds references rather than raw pointers, so it can tell when the board or the
    // chip has gone.
    Ref<Reverse> self(this);
    entry.callback.AddListener([self, target](BaseEventData*) {
      // A chip whose component is gone fails as a missing reference.
      if (self) self->ReverseChip(&*target);
    });
    trigger->entries.push_back(std::move(entry));
  }
}

void Reverse::Update() {
  // The base call keeps the state machine's per-frame event firing, which this override would
  // otherwise stop.
  GameManager::Update();
  const bool held = Input::GetMouseButton(0);
  _cursolImg1->SetActive(!held);
  _cursolImg2->SetActive(held);
  Vector2 local(0, 0);
  const Vector3 pointer = Input::MousePosition();
  RectTransformUtility::ScreenPointToLocalPointInRectangle(*_uiCanvas, Vector2(pointer.x, pointer.y), nullptr, local);
  _cursor->GetTransform().SetLocalPosition({local.x, local.y, 0});
}

Chip* Reverse::At(int x, int y) const {
  if (x < 0 || x >= _maxX || y < 0 || y >= _maxY) return nullptr;
  return _chips[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)].Get();
}

// Collects the chips next to `chip` in one direction that share its face, nearest first, without
// changing them. For faces A A A B starting at the first, it returns the second and third; with a
// gap or the edge in place of B, it returns nothing. A direct neighbour of the other face also
// gives an empty run.
std::vector<Chip*> Reverse::Run(Chip& chip, int dx, int dy) const {
  const bool v = chip.IsFlipped.Value();
  std::vector<Chip*> run;
  int x = chip.X + dx, y = chip.Y + dy;
  Chip* c = nullptr;
  while ((c = At(x, y)) && c->IsFlipped.Value() == v) {
    run.push_back(c);
    x += dx;
    y += dy;
  }
  // Closed only by a present chip of the other face inside the board.
  if (!c) run.clear();
  return run;
}

bool Reverse::CheckAndFlip(Chip& chip, int dx, int dy) {
  std::vector<Chip*> run = Run(chip, dx, dy);
  if (run.empty()) return false;
  // Each change makes the chip schedule its own turn, so this loop does not animate anything
  // itself.
  for (Chip* c : run) c->IsFlipped.SetValue(!c->IsFlipped.Value());
  return true;
}

void Reverse::ReverseChip(Chip* chip) {
  if (!chip) throw NullReferenceException("Object reference not set to an instance of an object");
  // Set before any flip, because a chip measures its delay from the selected chip as its face
  // changes.
  Select.SetValue(Ref<Chip>(chip));
  bool hit = false;
  // The call stands before `|| hit` so that a hit in one direction does not skip the remaining
  // ones.
  for (auto& d : kDirections) hit = CheckAndFlip(*chip, d[0], d[1]) || hit;
  if (!hit) {
    DoPunchPosition(chip->GetTransform(), {0, 0.25f, 0}, 0.2f, 1, 1.0f, false).SetRelative().SetEase(Ease::OutSine);
    _audioSource->PlayOneShot(_flipClip.Get());
    return;
  }
  // The tapped chip flips last, since every run is compared with its face; flipping it earlier
  // would change what later directions match.
  chip->IsFlipped.SetValue(!chip->IsFlipped.Value());
  const int unflipped = GetFlipChipCount();
  const int total = GetChipCount();
  Debug::Log(fmt::format("{} :: {}", unflipped, total));
  // Both counts use logical state, so the win is found at once, while turns may still be waiting.
  // The delay leaves time to see them before the scene changes.
  if (unflipped == total) {
    Ref<Reverse> self(this);
    Tweens::DelayedCall(
        2.0f,
        [self] {
          if (self) self->Clear();
        },
        true);
  }
}

// Lists what a tap on `chip` would flip besides the chip itself, in direction order and without
// flipping; null gives an empty list.
std::vector<Chip*> Reverse::GetSandChips(Chip* chip) {
  std::vector<Chip*> out;
  if (!chip) return out;
  for (auto& d : kDirections) {
    std::vector<Chip*> run = Run(*chip, d[0], d[1]);
    out.insert(out.end(), run.begin(), run.end());
  }
  return out;
}

// Empty cells and chips that no longer exist are skipped before `pred` sees them.
template <class Pred>
int Reverse::Count(Pred pred) const {
  int n = 0;
  for (auto& row : _chips)
    for (auto& cell : row)
      if (Chip* c = cell.Get(); c && pred(*c)) ++n;
  return n;
}

int Reverse::GetChipCount() const {
  return Count([](const Chip&) { return true; });
}
int Reverse::GetFlipChipCount() const {
  return Count([](const Chip& c) { return !c.IsFlipped.Value(); });
}
// Counts by displayed face, unlike GetFlipChipCount, so the number changes as each turn starts and
// the flip sound's pitch follows it.
int Reverse::GetClearChipCount() const {
  return Count([](const Chip& c) { return !c.Fliping; });
}
