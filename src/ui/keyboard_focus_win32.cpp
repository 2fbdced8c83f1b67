#include "ui/keyboard_focus_win32.h"

namespace {

bool window_active(const main_window_state& state) { return GetActiveWindow() == state.window; }

// Where the focus is, or comes back to when the window is next activated.
HWND current_focus(const main_window_state& state) { return window_active(state) ? GetFocus() : state.last_focus; }

}  // namespace

void focus_control(main_window_state& state, HWND control) {
    if (!control) return;
    state.last_focus = control;
    if (window_active(state)) SetFocus(control);
}

void disable_keeping_focus(main_window_state& state, HWND control) {
    if (!control) return;
    // Handed on first: once disabled, the control has already lost it.
    if (current_focus(state) == control) {
        const bool launch_takes_it =
            control != state.launch_button && state.launch_button && IsWindowEnabled(state.launch_button);
        const HWND heir = launch_takes_it ? state.launch_button : state.log_view;
        state.focus_parked = !launch_takes_it;
        focus_control(state, heir);
    }
    EnableWindow(control, FALSE);
}

void return_focus_to_launch(main_window_state& state) {
    const HWND focus = current_focus(state);
    const bool parked = state.focus_parked && focus == state.log_view;
    state.focus_parked = false;
    if (parked || !focus) focus_control(state, state.launch_button);
}
