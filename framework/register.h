#pragma once

// Registers the framework's component types and its launch hook. Called once
// per program, after engine::RegisterEngine().
void RegisterFramework();
