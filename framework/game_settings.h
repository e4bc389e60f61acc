#pragma once

// Launch settings, applied once per launch after the first scene has loaded.
struct GameSettings {
  static void Load();
};
