#pragma once

// Registers the tutorial overlay's component types. Called once per program,
// after RegisterUi().
void RegisterTutorial();
