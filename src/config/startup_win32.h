#pragma once
// Start-up: the facts only the platform knows, and the one load that the
// entry point and the tests share.
#include <string>

#include "config/launcher_config.h"
#include "config/launcher_paths.h"
#include "config/launcher_state.h"

// launcher_dir := the folder of the running executable. False when the
// system cannot name the executable or its path is longer than the launcher
// can hold: the settings file beside it could not be found reliably.
bool find_launcher_dir(launcher_paths* paths);
void detect_architecture(launcher_config* config);

enum class startup_failure { none, settings_unreadable, bad_schema };

// Reads the settings file in launcher_dir (ending in a backslash), the
// [launcher] settings and the machine's architecture, derives every path
// and builds the sorted schema, in that order. On failure *state is left
// empty and the result says which start-up box to show.
startup_failure load_launcher_state(const std::wstring& launcher_dir, launcher_state* state);
