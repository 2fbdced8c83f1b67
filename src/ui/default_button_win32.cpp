/*
 * Works out which push button Enter presses and keeps the default frame on that button.
 * default_for makes the choice both for the frame and for the DM_GETDEFID answer, so what is shown
 * and what Enter does follow one rule. The frame's state is not stored here: it is read from the
 * buttons through WM_GETDLGCODE and corrected when a subclassed button gains or loses the focus.
 */
#include "ui/default_button_win32.h"

#include <commctrl.h>

namespace {

LRESULT dialog_code(HWND control) { return SendMessageW(control, WM_GETDLGCODE, 0, 0); }

// A push button reports one of the two flags, framed or not; check boxes and edit boxes report
// neither.
bool is_push_button(HWND control) { return (dialog_code(control) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// The button Enter presses while focus has the focus; null for none. A
// push button inside the settings panel tells its own parent, not this
// window, so Enter there presses nothing rather than Launch.
HWND default_for(HWND window, HWND focus, HWND fallback) {
    if (focus && IsChild(window, focus) && is_push_button(focus)) {
        return GetParent(focus) == window ? focus : nullptr;
    }
    return fallback;
}

LRESULT CALLBACK push_button_proc(HWND button, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                                  DWORD_PTR reference) {
    // The button handles the focus message first, so the frame is set on top of its own changes.
    const LRESULT result = DefSubclassProc(button, message, wparam, lparam);
    if (message == WM_SETFOCUS || message == WM_KILLFOCUS) {
        const auto& state = *reinterpret_cast<const main_window_state*>(reference);
        // On WM_KILLFOCUS wparam is the window receiving the focus, or null, which leads to the
        // fallback.
        show_default_button(state.window, message == WM_SETFOCUS ? button : reinterpret_cast<HWND>(wparam),
                            enter_default(state));
    }
    return result;
}

}  // namespace

HWND enter_default(const main_window_state& state) {
    return view_of(state.job).launch_is_default ? state.launch_button : nullptr;
}

void follow_focus_with_default_button(const main_window_state& state) {
    // Visits direct children only, so buttons inside the settings panel are not subclassed.
    for (HWND child = GetWindow(state.window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (is_push_button(child)) {
            SetWindowSubclass(child, push_button_proc, 0, reinterpret_cast<DWORD_PTR>(&state));
        }
    }
}

void show_default_button(HWND window, HWND focus, HWND fallback) {
    const HWND chosen = default_for(window, focus, fallback);
    for (HWND child = GetWindow(window, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LRESULT code = dialog_code(child);
        if (!(code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) continue;
        const bool framed = (code & DLGC_DEFPUSHBUTTON) != 0;
        // Only buttons whose frame is wrong get the message, which spares the others a repaint.
        // With chosen null, a framed button loses its frame.
        if (framed != (child == chosen)) {
            SendMessageW(child, BM_SETSTYLE, child == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, TRUE);
        }
    }
}

LRESULT default_button_id(const main_window_state& state) {
    const HWND chosen = default_for(state.window, GetFocus(), enter_default(state));
    return chosen ? MAKELRESULT(GetDlgCtrlID(chosen), DC_HASDEFID) : 0;
}
