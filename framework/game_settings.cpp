#include "framework/game_settings.h"

#include "engine/core/statics.h"
#include "engine/input/input.h"

void GameSettings::Load() {
  engine::Application::SetTargetFrameRate(60);
  // Not tied to the display refresh, so the frame-rate target governs.
  engine::QualitySettings::SetVSyncCount(0);
  engine::Input::SetMultiTouchEnabled(false);
}
