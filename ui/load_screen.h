#pragma once
#include "engine/async/routine.h"
#include "engine/core/behaviour.h"
#include "engine/core/registry.h"
#include "engine/ui_toolkit/text.h"

// A "Now Loading" caption whose trailing dots count from none to three and
// start over, one step per dotIncrementTime seconds of game time.
class LoadScreen : public engine::MonoBehaviour {
 public:
  static void Reflect(engine::TypeBuilder<LoadScreen>& t);

  engine::Ref<engine::Text> loadingText;
  float dotIncrementTime = 0;

 protected:
  void Start() override;

 private:
  engine::Routine IncrementDot();

  // The number of dots the next step shows.
  int dotCount = 0;
};
