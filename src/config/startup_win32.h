#pragma once
// Start-up facts that only the platform knows.
#include "config/launcher_config.h"
#include "config/launcher_paths.h"

// launcher_dir := the folder of the running executable. False when the
// system cannot name the executable or its path is longer than the launcher
// can hold: the settings file beside it could not be found reliably.
bool find_launcher_dir(launcher_paths* paths);
void detect_architecture(launcher_config* config);
