#pragma once
// Reading the settings panel back into the configuration records. Used by
// the Save command on the UI thread and by the launch worker at its start.
#include "config/env_schema.h"
#include "config/launcher_config.h"

// Reads, normalises and stores the control's current value in var->value;
// a variable without a control keeps its value.
void read_env_control(env_spec* var);
// Writes the selected resolution ("native" or "WxH") into
// config->system_resolution; no selection, or "Native", gives "native".
// Without the resolution list the setting stays as it is.
void read_resolution_choice(launcher_config* config);
