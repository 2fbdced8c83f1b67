#pragma once
// The "Resolution" row: filled once from the display's modes, read back on
// Save and at the start of every launch.
#include <windows.h>

#include <string>

#include "config/launcher_config.h"

// "Native" first, then the sizes the display offers; selects the one that
// system_resolution names, else "Native". Nothing for a null handle.
void fill_resolution_combo(HWND combo, const launcher_config& config);
// The setting the selected item stands for: "WxH", or "native" for "Native",
// for a size that does not fit the item, and when nothing is selected.
std::wstring selected_resolution(HWND combo);
// Selects the first item that stands for setting ("native" or "WxH"); the
// selection stays when none does.
void select_resolution(HWND combo, const std::wstring& setting);
