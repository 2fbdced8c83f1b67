/*
 * Measures the source window and its controls while it is open, and compares the kept result with
 * the places fixed for 144 DPI. The measuring asserts nothing and keeps no handles, so the
 * comparison can run after the window has gone.
 */
#include "source_window_seen_win32.h"

#include <gtest/gtest.h>

#include "font_checks_win32.h"
#include "support/process_win32.h"

source_window_seen look_at_source_window(HWND window) {
    source_window_seen seen;
    GetWindowRect(window, &seen.outer);
    for (HWND child : child_windows(window, nullptr)) {
        RECT r;
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        seen.places.push_back(r);
        if (!same_font(font_of(child), system_message_font(144))) seen.system_font = false;
    }
    return seen;
}

void expect_source_places_at_144(const source_window_seen& seen) {
    // The last: the line that says where the search looked, as it found nothing.
    const RECT at_144[] = {{24, 24, 669, 189}, {24, 225, 234, 270}, {252, 225, 462, 270}, {480, 225, 600, 270},
                           {24, 279, 669, 351}};
    // Fatal, so that the loop indexes only places that exist.
    ASSERT_EQ(seen.places.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        const RECT& r = seen.places[i];
        EXPECT_TRUE(EqualRect(&r, &at_144[i])) << i << ": " << r.left << "," << r.top << " " << r.right << "," << r.bottom;
    }
    EXPECT_TRUE(seen.system_font);
}
