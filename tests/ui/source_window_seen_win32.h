#pragma once
// The source choice window as a test sees it at 144 DPI, whether it was
// made there or moved there.
#include <windows.h>

#include <vector>

struct source_window_seen {
    RECT outer{};
    std::vector<RECT> places;  // the controls, in the window's client coordinates
    bool system_font = true;   // every control shows the system's message font for 144 DPI
};

// Read on the watching thread while the window is open.
source_window_seen look_at_source_window(HWND window);
// The five controls (with nothing found) stand at 1.5 times the places given for 96 DPI.
void expect_source_places_at_144(const source_window_seen& seen);
