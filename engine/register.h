#pragma once
namespace engine {

// Registers every engine module, in the engine's order: core, async,
// reactive, tween, physics, input, render, ui_toolkit, audio, platform.
// World modules of equal order run in this registration order. The app and
// every test main call it once, before the first world is made, and before
// the registration functions of the folders above the engine.
void RegisterEngine();

}  // namespace engine
