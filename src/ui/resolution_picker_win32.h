#pragma once
// The "Resolution" row: filled once from the display's modes, read back on
// Save and at the start of every launch.
#include <windows.h>

#include "config/launcher_config.h"
#include "ui/settings_readback_win32.h"

// "Native" first, then the sizes the display offers; selects the one that
// system_resolution names, else "Native". Nothing for a null handle.
void fill_resolution_combo(HWND combo, const launcher_config& config);
