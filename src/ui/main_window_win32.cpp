#include "ui/main_window_win32.h"

#include <richedit.h>
#include <windowsx.h>

#include <memory>
#include <utility>

#include "common/system_library_win32.h"
#include "logging/log_sink.h"
#include "logging/window_messages.h"
#include "ui/accessibility_win32.h"
#include "ui/default_button_win32.h"
#include "ui/dpi_change_win32.h"
#include "ui/dpi_win32.h"
#include "ui/env_panel_win32.h"
#include "ui/fonts_win32.h"
#include "ui/layout_win32.h"
#include "ui/log_view_win32.h"
#include "ui/main_window_state_win32.h"
#include "ui/res/resource_ids.h"
#include "ui/resolution_picker_win32.h"
#include "ui/row_defaults_win32.h"
#include "ui/row_help_win32.h"
#include "ui/settings_panel_win32.h"
#include "ui/job_view_win32.h"
#include "lang/ui_text.h"
#include "ui/window_commands_win32.h"
#include "ui/window_parts_win32.h"
#include "ui/work_area_win32.h"

namespace {

// Tab follows the window's reading order: the settings, then Save report,
// Save, Verify game data and Launch, then the log. Creation order alone would put the buttons first.
// The log's label goes right before the view: screen readers name a control
// by the label that precedes it.
void set_tab_order(const main_window_state& state) {
    HWND order[] = {state.settings_panel, state.report_button, state.save_button, state.verify_button,
                    state.launch_button,  state.log_label,     state.log_view};
    HWND previous = HWND_TOP;
    for (HWND control : order) {
        if (!control) continue;
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    }
}

// The state arrives with the creation parameters; once the window exists it
// owns the state and WM_NCDESTROY frees it.
LRESULT on_nc_create(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* state = static_cast<main_window_state*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    state->window = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT on_create(main_window_state& state) {
    HWND window = state.window;
    state.log_view = create_control(window, WS_EX_CLIENTEDGE, L"RICHEDIT50W", L"",
                                  WS_TABSTOP | WS_VSCROLL | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE, IDC_LOG);
    if (state.log_view) SendMessageW(state.log_view, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    let_tab_leave_log_view(state.log_view);
    // Not shown: the layout has no room above the view, and a hidden label
    // still names it.
    state.log_label = CreateWindowExW(0, L"STATIC", ui_text(text_id::main_log).c_str(), WS_CHILD | SS_NOPREFIX, 0, 0,
                                      0, 0, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_LOG_LABEL)),
                                      state.instance, nullptr);
    state.status_label = create_control(window, 0, L"STATIC", ui_text(text_id::main_ready).c_str(), 0, IDC_STATUS);
    // Launch is the default button: Enter in a settings field launches.
    state.launch_button =
        create_control(window, 0, L"BUTTON", ui_text(text_id::main_launch).c_str(), WS_TABSTOP | BS_DEFPUSHBUTTON,
                     IDC_LAUNCH);
    state.save_button =
        create_control(window, 0, L"BUTTON", ui_text(text_id::main_save).c_str(), WS_TABSTOP, IDC_SAVE);
    state.verify_button =
        create_control(window, 0, L"BUTTON", ui_text(text_id::main_verify).c_str(), WS_TABSTOP, IDC_VERIFY);
    state.report_button =
        create_control(window, 0, L"BUTTON", ui_text(text_id::main_report).c_str(), WS_TABSTOP, IDC_REPORT);
    // The panel holds controls of its own, which Tab visits (WS_EX_CONTROLPARENT).
    // Its rows come once the window is on the screen (WM_LAUNCHER_FILL_PANEL).
    state.settings_panel = create_control(window, WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, L"STATIC", L"",
                                        WS_VSCROLL, IDC_SETTINGS_PANEL);

    apply_fonts(window, static_cast<UINT>(window_dpi(window)), state.log_view);

    set_log_pending_limit(static_cast<std::uint32_t>(state.launcher->config.ring_buffer_bytes));
    make_settings_panel_scrollable(state);
    set_tab_order(state);
    follow_focus_with_default_button(state);
    state.last_focus = state.launch_button;
    show_job_state(state);
    layout_main_window(state);
    // Both are posted before anything else can reach the window, so the rows
    // exist before any input, any launch the command line asks for, or the
    // work that follows the start.
    PostMessageW(window, WM_LAUNCHER_FILL_PANEL, 0, 0);
    PostMessageW(window, WM_LAUNCHER_AFTER_START, 0, 0);
    return 0;
}

// Each row is a few child windows, and under Wine each costs a few ms to make
// and first paint: made before the window was shown, the rows held its first
// paint back by about a fifth. The panel's scroll range comes from the
// variables, not from the rows, so the first layout already holds them.
LRESULT on_fill_panel(main_window_state& state) {
    if (!state.resolution_label) fill_settings_panel(state);  // once
    return 0;
}

LRESULT on_destroy(const main_window_state& state) {
    // The annotation service would keep them past the window.
    clear_accessible_annotations(state.window);
    PostQuitMessage(state.job.exit_code);
    return 0;
}

// A window whose creation failed leaves its state to create_main_window.
LRESULT on_nc_destroy(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    main_window_state* state = main_window_state_of(window);
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    if (state && state->owned_by_window) delete state;
    return DefWindowProcW(window, message, wparam, lparam);
}

// The minimum is cut to the work area: on a small screen at a high DPI the
// whole window, its bottom row with Save and Launch included, stays on it.
LRESULT on_get_min_max_info(HWND window, MINMAXINFO* info) {
    const layout_metrics metrics = get_layout_metrics(window);
    const window_size minimum = min_size_in_work_area(window, {metrics.min_width, metrics.min_height});
    info->ptMinTrackSize.x = minimum.width;
    info->ptMinTrackSize.y = minimum.height;
    return 0;
}

LRESULT on_command(main_window_state& state, int id) {
    on_button(state, id);
    // Enter on a focused reset button comes here, to the window; a click goes to the panel.
    if (is_row_reset_id(id)) reset_settings_row(state, id);
    return 0;
}

// Keyboard focus returns to the control that had it, as in a dialog; at
// first that is Launch, the window's main command.
LRESULT on_activate(main_window_state& state, UINT message, WPARAM wparam, LPARAM lparam) {
    if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(state.window, focus)) state.last_focus = focus;
        return 0;
    }
    return DefWindowProcW(state.window, message, wparam, lparam);
}

LRESULT on_set_focus(const main_window_state& state) {
    if (state.last_focus && IsChild(state.window, state.last_focus) && IsWindowEnabled(state.last_focus)) {
        SetFocus(state.last_focus);
    } else if (HWND first = GetNextDlgTabItem(state.window, nullptr, FALSE)) {
        SetFocus(first);
    }
    return 0;
}

// The wheel goes to the control with the keyboard focus; over the settings
// it should scroll the settings, wherever the focus is.
LRESULT on_mouse_wheel(const main_window_state& state, UINT message, WPARAM wparam, LPARAM lparam) {
    RECT panel{};
    const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    if (state.settings_panel && GetWindowRect(state.settings_panel, &panel) && PtInRect(&panel, at)) {
        return SendMessageW(state.settings_panel, message, wparam, lparam);
    }
    return DefWindowProcW(state.window, message, wparam, lparam);
}

// Work that can wait until the window is on the screen: the tooltips, and
// what screen readers read beyond the controls' own texts (these start COM
// and the annotation service).
LRESULT on_after_start(main_window_state& state) {
    if (std::exchange(state.after_start_done, true)) return 0;  // once
    add_env_tooltips(state);
    make_polite_live_region(state.status_label);
    set_accessible_name(state.log_view, ui_text(text_id::main_log).c_str());
    return 0;
}

LRESULT on_end_session(main_window_state& state, bool ending) {
    if (ending) handle_job_event(state, job_event_kind::session_ending);
    return 0;
}

// A job said it is done while its thread was still returning: looked at again.
LRESULT on_timer(main_window_state& state, WPARAM id) {
    if (id == launcher_done_timer) on_job_message(state, WM_LAUNCHER_DONE, state.running.number);
    return 0;
}

LRESULT on_log(const main_window_state& state) {
    return drain_log_view(state.window, state.log_view,
                          static_cast<std::uint32_t>(state.launcher->config.ring_buffer_bytes));
}

}  // namespace

main_window_state* main_window_state_of(HWND window) {
    wchar_t name[64] = {};
    if (!window || !GetClassNameW(window, name, 64) || lstrcmpW(name, main_window_class) != 0) return nullptr;
    return reinterpret_cast<main_window_state*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_NCCREATE) return on_nc_create(window, message, wparam, lparam);
    // Also asked before WM_NCCREATE, when the system clamps the first size.
    if (message == WM_GETMINMAXINFO) return on_get_min_max_info(window, reinterpret_cast<MINMAXINFO*>(lparam));
    // Only windows of this class come here: no need to ask the class again.
    auto* state = reinterpret_cast<main_window_state*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!state) return DefWindowProcW(window, message, wparam, lparam);
    switch (message) {
        case WM_CREATE: return on_create(*state);
        case WM_DESTROY: return on_destroy(*state);
        case WM_NCDESTROY: return on_nc_destroy(window, message, wparam, lparam);
        case WM_SIZE: layout_if_resized(*state); return 0;
        case WM_MOVE: place_focus_help(*state); return 0;
        case WM_CLOSE: handle_job_event(*state, job_event_kind::close_requested); return 0;
        case WM_DPICHANGED: return on_main_window_dpi_changed(*state, wparam, lparam);
        case WM_COMMAND: return on_command(*state, LOWORD(wparam));
        case WM_ACTIVATE: return on_activate(*state, message, wparam, lparam);
        case WM_SETFOCUS: return on_set_focus(*state);
        case WM_MOUSEWHEEL: return on_mouse_wheel(*state, message, wparam, lparam);
        case WM_QUERYENDSESSION: return may_end_session(state->job, (lparam & ENDSESSION_CRITICAL) != 0) ? TRUE : FALSE;
        case WM_ENDSESSION: return on_end_session(*state, wparam != FALSE);
        case WM_TIMER: return on_timer(*state, wparam);
        case WM_LAUNCHER_DONE:
        case WM_LAUNCHER_VERIFIED:
        case WM_LAUNCHER_GAME_STARTING:
        case WM_LAUNCHER_STATUS:
        case WM_LAUNCHER_PROGRESS:
        case WM_LAUNCHER_GAME_ENDED: on_job_message(*state, message, wparam); return 0;
        case WM_LAUNCHER_LOG: return on_log(*state);
        case WM_LAUNCHER_FILL_PANEL: return on_fill_panel(*state);
        case WM_LAUNCHER_AFTER_START: return on_after_start(*state);
        case DM_GETDEFID: return default_button_id(*state);
        case WM_LAUNCHER_LAUNCH_ON_START: handle_job_event(*state, job_event_kind::press_arrived); return 0;
        case WM_LAUNCHER_LAUNCH_ASKED: return on_launch_asked(*state) ? 1 : 0;
        default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

namespace {

// Registers the class once per process; a second call changes nothing.
void register_main_window_class(HINSTANCE instance) {
    WNDCLASSW window_class{};
    window_class.lpfnWndProc = main_window_proc;
    window_class.hInstance = instance;
    window_class.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_LAUNCHER));
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    window_class.lpszClassName = main_window_class;
    RegisterClassW(&window_class);
}

}  // namespace

HWND create_main_window(HINSTANCE instance, launcher_state* launcher) {
    auto state = std::make_unique<main_window_state>();
    state->launcher = launcher;
    state->instance = instance;
    // 960 by 720 at 96 DPI, on the primary monitor where CW_USEDEFAULT puts it:
    // the same room for the words at every scale.
    const std::int32_t dpi = system_dpi();
    HWND window = CreateWindowExW(0, main_window_class, main_window_title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, scale_length(960, dpi), scale_length(720, dpi), nullptr, nullptr,
                                  instance, state.get());
    if (!window) {
        log_last_error(L"ERROR: failed to create the launcher window.");
        return nullptr;
    }
    state.release()->owned_by_window = true;
    // Created at its size for the DPI; on a small screen that may be more
    // than the work area, or reach past it.
    fit_window_in_work_area(window);
    return window;
}

HWND open_main_window(HINSTANCE instance, launcher_state* launcher) {
    register_main_window_class(instance);
    // The log view's class, "RICHEDIT50W"; without it the view is missing and the rest works.
    load_system_library(L"Msftedit.dll");
    HWND window = create_main_window(instance, launcher);
    if (window) set_log_window(window);
    return window;
}

void dispatch_launcher_message(HWND main_window, MSG* message) {
    // Keys go through the dialog navigation, so Tab moves between controls.
    const bool key = message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST;
    main_window_state* state = main_window_state_of(main_window);
    if (key && state) {
        const HWND focus_before = GetFocus();
        if (IsDialogMessageW(main_window, message)) {
            if (GetFocus() != focus_before) reveal_focused_setting(*state);
            return;
        }
    }
    TranslateMessage(message);
    DispatchMessageW(message);
}

void press_launch_when_up(HWND main_window) {
    if (main_window_state* state = main_window_state_of(main_window)) {
        handle_job_event(*state, job_event_kind::press_requested);
    }
}

int run_message_loop(HWND main_window) {
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch_launcher_message(main_window, &message);
    return message.message == WM_QUIT ? static_cast<int>(message.wParam) : 0;
}
