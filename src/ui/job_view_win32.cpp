#include "ui/job_view_win32.h"

#include <cwchar>
#include <string>

#include "lang/ui_text.h"
#include "ui/accessibility_win32.h"
#include "ui/default_button_win32.h"
#include "ui/keyboard_focus_win32.h"
#include "ui/status_text.h"

namespace {

// Progress comes many times a second; a screen reader that read each one
// would never finish a sentence. The line itself shows every one.
inline constexpr ULONGLONG progress_announcement_ms = 3000;

std::wstring status_words(const job_state& job) {
    switch (job.status) {
        case status_kind::ready: return ui_text(text_id::main_ready);
        case status_kind::working: return ui_text(text_id::main_working);
        case status_kind::stopping: return ui_text(text_id::main_stopping);
        case status_kind::closing: return ui_text(text_id::main_closing);
        case status_kind::phase: return status_text_of(job.status_phase);
        case status_kind::progress: return progress_text_of(job.status_progress);
    }
    return ui_text(text_id::main_ready);
}

// The line is a polite live region: screen readers read a new text, and
// progress at most every few seconds.
void show_status(main_window_state& state) {
    if (!state.status_label) return;
    const std::wstring text = status_words(state.job);
    wchar_t shown[256] = {};
    GetWindowTextW(state.status_label, shown, 256);
    if (text == shown) return;
    SetWindowTextW(state.status_label, text.c_str());
    if (state.job.status == status_kind::progress) {
        const ULONGLONG now = GetTickCount64();
        if (now - state.progress_announced_at < progress_announcement_ms) return;
        state.progress_announced_at = now;
    }
    announce_live_region(state.status_label);
}

void show_enabled(main_window_state& state, HWND button, bool enable) {
    if (!button) return;
    if (enable) {
        EnableWindow(button, TRUE);
    } else {
        disable_keeping_focus(state, button);
    }
}

void show_caption(HWND button, const std::wstring& caption) {
    wchar_t shown[128] = {};
    GetWindowTextW(button, shown, 128);
    if (caption != shown) SetWindowTextW(button, caption.c_str());
}

}  // namespace

void show_job_state(main_window_state& state) {
    const job_view view = view_of(state.job);
    if (state.launch_button) {
        // Captions with their Alt keys: in English Alt+L launches, Alt+A cancels.
        show_caption(state.launch_button, ui_text(view.launch_reads_cancel ? text_id::main_cancel : text_id::main_launch));
        // Enabled first, so that a button disabled next can hand it the focus.
        if (view.launch_enabled) show_enabled(state, state.launch_button, true);
    }
    for (HWND button : {state.save_button, state.verify_button, state.report_button}) {
        show_enabled(state, button, view.others_enabled);
    }
    if (!view.launch_enabled) show_enabled(state, state.launch_button, false);
    show_default_button(state.window, GetFocus(), enter_default(state));
    show_status(state);
}
