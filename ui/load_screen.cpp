/*
 * Start resets the count and launches an endless coroutine, which rebuilds the whole caption on
 * every step, so dots from one step never carry over into the next.
 */
#include "ui/load_screen.h"

using namespace engine;

namespace {
constexpr const char* kCaption = "Now Loading";
}

void LoadScreen::Reflect(TypeBuilder<LoadScreen>& t) {
  t.Base<MonoBehaviour>()
      .Field("loadingText", &LoadScreen::loadingText)
      .Field("dotIncrementTime", &LoadScreen::dotIncrementTime)
      .State("dotCount", &LoadScreen::dotCount);
}

void LoadScreen::Start() {
  loadingText->SetText(kCaption);
  dotCount = 0;
  StartRoutine(*this, IncrementDot());
}

Routine LoadScreen::IncrementDot() {
  for (;;) {
    loadingText->SetText(kCaption);
    for (int i = 0; i < dotCount; ++i) loadingText->SetText(loadingText->GetText() + ".");
    // The count moves on after it is shown: 0, 1, 2, 3, then 3 + 1 == 4 gives 0 again.
    dotCount = dotCount + 1 == 4 ? 0 : dotCount + 1;
    // Scaled time: a paused game holds the caption where it is.
    co_await WaitForSeconds(dotIncrementTime);
  }
}
