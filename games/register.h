#pragma once

// Registers the component types of every game. Called once per program, after
// RegisterFramework().
void RegisterGames();
