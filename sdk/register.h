#pragma once

// Registers the start-up layer's component and data-asset types and the
// game's social-network initialiser. Called once per program, after
// RegisterTutorial().
void RegisterSdk();
