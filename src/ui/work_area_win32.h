#pragma once
// The work area of the monitor a window is on: the screen less the taskbar
// and docked bars, where a window can be seen whole.
#include <windows.h>

#include "ui/layout.h"

// The work area of the monitor that holds most of window (the nearest one
// when it is on none), in screen coordinates. False when it cannot be had.
bool work_area_of(HWND window, RECT* area);

// How the work area is asked for. Tests give a screen that the virtual
// display cannot (1280 by 800 with a taskbar); null puts back the monitor's.
using work_area_query = bool (*)(HWND window, RECT* area);
void set_work_area_query(work_area_query query);

// WM_GETMINMAXINFO's minimum, cut to the work area.
window_size min_size_in_work_area(HWND window, window_size minimum);
// Cuts and moves the window into its work area, before it is first shown.
void fit_window_in_work_area(HWND window);
// A window that asks a question opens centred on its owner, within the work
// area of the owner's monitor; on the work area of its own monitor when the
// owner is not shown.
void centre_on_owner(HWND window, HWND owner);
