#pragma once

// Registers the reusable controls' component types. Called once per program,
// after engine::RegisterEngine().
void RegisterUi();
