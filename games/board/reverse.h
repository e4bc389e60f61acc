#pragma once
// The chip board: a tap turns, in eight directions, the runs of chips that
// share the tapped chip's face and are closed by a chip of the other face,
// and then the tapped chip itself. Solved when every chip shows its
// unflipped face; the next game scene follows 2 s later.
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/registry.h"
#include "engine/reactive/reactive_property.h"
#include "framework/game_system.h"

class Chip;

class Reverse : public GameSystem::GameManager<GenericGameState> {
 public:
  Reverse();
  static void Reflect(engine::TypeBuilder<Reverse>& t);

  // The chip tapped last; the chips time their animations from it.
  engine::ReactiveProperty<engine::Ref<Chip>> Select;

  // One tap on `chip`.
  void ReverseChip(Chip* chip);
  // The chips a tap on `chip` would turn (without the tapped chip), in
  // direction order, nearest first; changes nothing.
  std::vector<Chip*> GetSandChips(Chip* chip);
  int GetChipCount() const;
  // Present chips whose displayed face is unflipped.
  int GetClearChipCount() const;

 protected:
  void Start() override;
  void Update() override;

 private:
  bool CheckAndFlip(Chip& chip, int dx, int dy);
  // The run from `chip` along (dx, dy) that a tap would turn; empty when it
  // is not closed by a chip of the other face inside the board.
  std::vector<Chip*> Run(Chip& chip, int dx, int dy) const;
  Chip* At(int x, int y) const;
  // Present chips whose logical face is unflipped.
  int GetFlipChipCount() const;
  template <class Pred>
  int Count(Pred pred) const;

  int _maxX;
  int _maxY;
  std::vector<std::vector<engine::Ref<Chip>>> _chips;
  engine::Ref<engine::RectTransform> _uiCanvas;
  engine::Ref<engine::GameObject> _cursor;
  engine::Ref<engine::AudioSource> _audioSource;
  engine::Ref<engine::AudioClip> _flipClip;
  engine::Ref<engine::GameObject> _cursolImg1;
  engine::Ref<engine::GameObject> _cursolImg2;
};
