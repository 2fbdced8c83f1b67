#pragma once
// WM_DPICHANGED: the window moved to a monitor of another DPI, or the user
// changed the scale. Windows suggests a rectangle for the new DPI; the
// window takes it and redoes its fonts and its layout.
#include <windows.h>

#include "ui/main_window_state_win32.h"

// The main window: fonts for the new DPI, the suggested rectangle, and the
// layout rules at the new DPI (the minimum size follows on its own, as
// WM_GETMINMAXINFO asks the window's DPI).
LRESULT on_main_window_dpi_changed(main_window_state& state, WPARAM wparam, LPARAM lparam);
// A window whose controls stand at fixed places given for 96 DPI and scaled
// when it was made (the source choice window): every control keeps its place
// and size relative to the DPI, and gets the fonts for the new DPI.
LRESULT on_fixed_layout_dpi_changed(HWND window, WPARAM wparam, LPARAM lparam);
