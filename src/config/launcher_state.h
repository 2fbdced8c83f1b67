#pragma once
// What start-up reads and derives, as one value: the settings file, the
// [launcher] settings, every path and the schema of the settings rows. The
// entry point owns it; the window works on it and a launch takes a copy.
#include "config/env_schema.h"
#include "config/ini_document.h"
#include "config/launcher_config.h"
#include "config/launcher_paths.h"

struct launcher_state {
    ini_document document;
    launcher_config config;
    launcher_paths paths;
    env_spec_list env;
    bool paths_whole = true;  // false: a path from the settings was cut to fit
};
