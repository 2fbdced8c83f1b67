#pragma once
// Reading the settings panel back into the launcher's records, on the
// window's thread: Save and Launch both start with this.
#include <windows.h>

#include "config/env_schema.h"
#include "config/launcher_config.h"
#include "ui/main_window_state_win32.h"

// Reads, normalises and stores the control's current value in var->value;
// without a control the variable keeps its value.
void read_env_control(HWND input, env_spec* var);
// Writes the selected resolution ("native" or "WxH") into
// config->system_resolution; no selection, or "Native", gives "native".
// Without the resolution list the setting stays as it is.
void read_resolution_choice(HWND combo, launcher_config* config);

// Every row and the resolution into the launcher's records (its env list and
// config); storing them into a settings document is left to Save and to the
// launch's request, each once.
void read_settings_panel(main_window_state& state);
