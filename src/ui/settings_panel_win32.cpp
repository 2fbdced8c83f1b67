#include "ui/settings_panel_win32.h"

#include <commctrl.h>

#include <climits>

#include "ui/layout.h"
#include "ui/layout_win32.h"
#include "ui/row_defaults_win32.h"

namespace {

void scroll_to(main_window_state& state, std::int32_t offset) {
    // Callers may pass offsets beyond either end, as SB_BOTTOM does with the whole content height;
    // the limits are applied here.
    offset = clamp_scroll_offset(offset, state.scroll.content_height, state.scroll.page_height);
    if (offset == state.scroll.offset) return;
    state.scroll.offset = offset;
    layout_settings_rows(state);
}

// One line is a third of a row, so the usual three lines per notch move one row.
std::int32_t line_height(HWND panel) { return scale_for_dpi(GetParent(panel), 12); }

LRESULT on_vscroll(main_window_state& state, HWND panel, WPARAM wparam) {
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_ALL;
    GetScrollInfo(panel, SB_VERT, &info);
    const std::int32_t page = state.scroll.page_height;
    std::int32_t offset = state.scroll.offset;
    switch (LOWORD(wparam)) {
        case SB_LINEUP: offset -= line_height(panel); break;
        case SB_LINEDOWN: offset += line_height(panel); break;
        case SB_PAGEUP: offset -= page; break;
        case SB_PAGEDOWN: offset += page; break;
        case SB_THUMBTRACK:
        // The message itself carries only 16 bits of the thumb position; nTrackPos has all 32.
        case SB_THUMBPOSITION: offset = info.nTrackPos; break;
        case SB_TOP: offset = 0; break;
        case SB_BOTTOM: offset = state.scroll.content_height; break;
        default: return 0;
    }
    scroll_to(state, offset);
    return 0;
}

LRESULT on_mouse_wheel(main_window_state& state, HWND panel, WPARAM wparam) {
    // Three lines remain in force if the system setting can't be read.
    UINT lines = 3;
    SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    // Fine-grained wheels send less than a notch (120) at a time, so the rest is carried over:
    // three deltas of 40 make one notch, and 150 gives one with 30 left. Division rounds toward
    // zero, so -150 gives -1 and -30.
    state.scroll.wheel_remainder += GET_WHEEL_DELTA_WPARAM(wparam);
    const int notches = state.scroll.wheel_remainder / WHEEL_DELTA;
    state.scroll.wheel_remainder -= notches * WHEEL_DELTA;
    if (notches == 0) return 0;
    const std::int32_t step =
        lines == WHEEL_PAGESCROLL ? state.scroll.page_height : static_cast<std::int32_t>(lines) * line_height(panel);
    // A positive delta means the wheel turned away from the user, which scrolls up, hence the
    // minus.
    scroll_to(state, state.scroll.offset - notches * step);
    return 0;
}

// The subclass's reference data is the window's state.
LRESULT CALLBACK panel_proc(HWND panel, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR data) {
    // The state must outlive the subclass, because each message goes through this pointer.
    main_window_state& state = *reinterpret_cast<main_window_state*>(data);
    switch (message) {
        // A static control lets the mouse fall through to its parent; the
        // panel must take it, or its scroll bar could not be clicked.
        case WM_NCHITTEST: return DefWindowProcW(panel, message, wparam, lparam);
        case WM_VSCROLL: return on_vscroll(state, panel, wparam);
        case WM_MOUSEWHEEL: return on_mouse_wheel(state, panel, wparam);
        // The rows' controls tell their parent, the panel, of edits and focus.
        case WM_COMMAND: on_settings_row_command(state, LOWORD(wparam), HIWORD(wparam)); return 0;
        default: return DefSubclassProc(panel, message, wparam, lparam);
    }
}

}  // namespace

void make_settings_panel_scrollable(main_window_state& state) {
    state.scroll = panel_scroll{};
    if (state.settings_panel) {
        SetWindowSubclass(state.settings_panel, panel_proc, 0, reinterpret_cast<DWORD_PTR>(&state));
    }
}

void reveal_focused_setting(main_window_state& state) {
    HWND panel = state.settings_panel;
    HWND control = GetFocus();
    // Focus may sit in a window nested inside a row's control, so the loop below climbs to the
    // panel's direct child.
    if (!panel || !control || !IsChild(panel, control)) return;
    while (GetParent(control) != panel) control = GetParent(control);
    RECT rect{};
    GetWindowRect(control, &rect);
    // The result is relative to the panel's visible top. Adding the offset gives the place in the
    // content: a top of -20 at offset 100 lies at 80.
    MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&rect), 2);
    // Combo boxes report their closed height here, not the drop-down's.
    scroll_to(state, scroll_offset_to_reveal(state.scroll.offset, state.scroll.page_height, rect.top + state.scroll.offset,
                                      rect.bottom + state.scroll.offset));
}
