#include "ui/dpi_change_win32.h"

#include "ui/fonts_win32.h"
#include "ui/layout_win32.h"
#include "ui/main_window_state_win32.h"

namespace {

// X and y DPI are always equal for a window; the new one is in wParam.
UINT new_dpi(WPARAM wparam) { return HIWORD(wparam); }

void take_suggested_rect(HWND window, LPARAM lparam) {
    const RECT& r = *reinterpret_cast<const RECT*>(lparam);
    SetWindowPos(window, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Controls carry the fonts of the DPI they were placed for, so a child's
// font tells the DPI the window is leaving.
UINT placed_dpi(HWND window) {
    HWND first = GetWindow(window, GW_CHILD);
    if (!first) return 0;
    return dpi_of_font(reinterpret_cast<HFONT>(SendMessageW(first, WM_GETFONT, 0, 0)));
}

void rescale_children(HWND window, UINT from_dpi, UINT to_dpi) {
    const auto s = [&](LONG length) { return MulDiv(length, static_cast<int>(to_dpi), static_cast<int>(from_dpi)); };
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        RECT r{};
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
        MoveWindow(child, s(r.left), s(r.top), s(r.right - r.left), s(r.bottom - r.top), TRUE);
    }
}

}  // namespace

LRESULT on_main_window_dpi_changed(main_window_state& state, WPARAM wparam, LPARAM lparam) {
    apply_fonts(state.window, new_dpi(wparam), state.log_view);
    take_suggested_rect(state.window, lparam);
    // The size may be the same in pixels, which WM_SIZE would skip.
    layout_main_window(state);
    return 0;
}

LRESULT on_fixed_layout_dpi_changed(HWND window, WPARAM wparam, LPARAM lparam) {
    const UINT from = placed_dpi(window);
    const UINT to = new_dpi(wparam);
    if (from && to && from != to) rescale_children(window, from, to);
    apply_fonts(window, to, nullptr);
    take_suggested_rect(window, lparam);
    return 0;
}
