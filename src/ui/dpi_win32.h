#pragma once
// The DPI a window is shown at. The program declares itself per-monitor DPI
// aware, so this is the DPI of the monitor the window is on, and every
// length and font of the window follows it.
#include <windows.h>

#include <cstdint>

// GetDpiForWindow where the system has it (Windows 10 1607 and later);
// elsewhere, and for no window, the system's DPI.
std::int32_t window_dpi(HWND window);
// GetDpiForSystem where the system has it, else the screen's LOGPIXELSY;
// 96 when neither answers.
std::int32_t system_dpi();
// length (given for 96 DPI) at the window's DPI.
std::int32_t scale_for_dpi(HWND window, std::int32_t length);
