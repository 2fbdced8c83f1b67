#include "ui/main_window_win32.h"

#include <richedit.h>
#include <windowsx.h>

#include "config/config_state.h"
#include "logging/log_sink.h"
#include "ui/dpi_change_win32.h"
#include "ui/dpi_win32.h"
#include "ui/env_panel_win32.h"
#include "ui/fonts_win32.h"
#include "ui/layout_win32.h"
#include "ui/log_view_win32.h"
#include "ui/res/resource_ids.h"
#include "ui/resolution_picker_win32.h"
#include "ui/settings_panel_win32.h"
#include "ui/ui_handles_win32.h"
#include "ui/window_commands_win32.h"

namespace {

// The control that had the keyboard when the window was last deactivated.
HWND g_last_focus = nullptr;

HWND create_child(HWND parent, DWORD ex_style, const wchar_t* window_class, const wchar_t* text, DWORD style, int id) {
    return CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), g_ui.instance, nullptr);
}

// Tab follows the window's reading order: the settings, then Save, then
// Launch, then the log. Creation order alone would put the buttons first.
void set_tab_order() {
    HWND order[] = {g_ui.settings_panel, g_ui.save_button, g_ui.launch_button, g_ui.log_view};
    HWND previous = HWND_TOP;
    for (HWND control : order) {
        if (!control) continue;
        SetWindowPos(control, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = control;
    }
}

LRESULT on_create(HWND window) {
    g_ui.log_view = create_child(window, WS_EX_CLIENTEDGE, L"RICHEDIT50W", L"",
                                 WS_TABSTOP | WS_VSCROLL | ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE, IDC_LOG);
    if (g_ui.log_view) SendMessageW(g_ui.log_view, EM_EXLIMITTEXT, 0, 0x7FFFFFFF);
    let_tab_leave_log_view(g_ui.log_view);
    g_ui.status_label = create_child(window, 0, L"STATIC", L"Ready", 0, IDC_STATUS);
    g_ui.launch_button = create_child(window, 0, L"BUTTON", L"Launch", WS_TABSTOP, IDC_LAUNCH);
    g_ui.save_button = create_child(window, 0, L"BUTTON", L"Save", WS_TABSTOP, IDC_SAVE);
    // The panel holds controls of its own, which Tab visits (WS_EX_CONTROLPARENT).
    g_ui.settings_panel = create_child(window, WS_EX_CLIENTEDGE | WS_EX_CONTROLPARENT, L"STATIC", L"", WS_VSCROLL,
                                       IDC_SETTINGS_PANEL);
    g_ui.resolution_label = create_child(g_ui.settings_panel, 0, L"STATIC", L"Resolution", 0, 0);
    g_ui.resolution_combo = create_child(g_ui.settings_panel, WS_EX_CLIENTEDGE, L"COMBOBOX", L"",
                                         WS_TABSTOP | CBS_DROPDOWNLIST, IDC_RESOLUTION);

    apply_fonts(window, static_cast<UINT>(window_dpi(window)), g_ui.log_view);

    fill_resolution_combo(g_ui.resolution_combo);
    const auto limit = static_cast<std::uint32_t>(g_launcher_config.ring_buffer_bytes);
    set_log_drain(g_ui.log_view, limit);
    set_log_pending_limit(limit);
    make_settings_panel_scrollable(g_ui.settings_panel);
    create_env_controls();
    set_tab_order();
    g_last_focus = g_ui.launch_button;
    layout_main_window(window);
    PostMessageW(window, WM_LAUNCHER_AFTER_START, 0, 0);
    return 0;
}

LRESULT on_destroy() {
    // Nothing may reach these controls once they are gone.
    set_log_drain(nullptr, 0);
    for (env_spec& var : g_env_spec_list.specs) var.input_control = var.label_control = nullptr;
    const HINSTANCE instance = g_ui.instance;
    g_ui = ui_handles{};
    g_ui.instance = instance;
    g_last_focus = nullptr;
    PostQuitMessage(0);
    return 0;
}

LRESULT on_get_min_max_info(HWND window, MINMAXINFO* info) {
    const layout_metrics metrics = get_layout_metrics(window);
    info->ptMinTrackSize.x = metrics.min_width;
    info->ptMinTrackSize.y = metrics.min_height;
    return 0;
}

LRESULT on_command(HWND window, int id) {
    if (id == IDC_SAVE) save_settings();
    if (id == IDC_LAUNCH) start_launch(window);
    return 0;
}

// Keyboard focus returns to the control that had it, as in a dialog; at
// first that is Launch, the window's main command.
LRESULT on_activate(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (LOWORD(wparam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus && IsChild(window, focus)) g_last_focus = focus;
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT on_set_focus(HWND window) {
    if (g_last_focus && IsChild(window, g_last_focus) && IsWindowEnabled(g_last_focus)) {
        SetFocus(g_last_focus);
    } else if (HWND first = GetNextDlgTabItem(window, nullptr, FALSE)) {
        SetFocus(first);
    }
    return 0;
}

// The wheel goes to the control with the keyboard focus; over the settings
// it should scroll the settings, wherever the focus is.
LRESULT on_mouse_wheel(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    RECT panel{};
    const POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
    if (g_ui.settings_panel && GetWindowRect(g_ui.settings_panel, &panel) && PtInRect(&panel, at)) {
        return SendMessageW(g_ui.settings_panel, message, wparam, lparam);
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
        case WM_CREATE: return on_create(window);
        case WM_DESTROY: return on_destroy();
        case WM_SIZE: layout_if_resized(window); return 0;
        case WM_CLOSE: close_main_window(window); return 0;
        case WM_GETMINMAXINFO: return on_get_min_max_info(window, reinterpret_cast<MINMAXINFO*>(lparam));
        case WM_DPICHANGED: return on_main_window_dpi_changed(window, wparam, lparam);
        case WM_COMMAND: return on_command(window, LOWORD(wparam));
        case WM_ACTIVATE: return on_activate(window, message, wparam, lparam);
        case WM_SETFOCUS: return on_set_focus(window);
        case WM_MOUSEWHEEL: return on_mouse_wheel(window, message, wparam, lparam);
        case WM_LAUNCHER_DONE: finish_launch(window); return 0;
        case WM_LAUNCHER_LOG: return drain_log_view(window);
        case WM_LAUNCHER_GAME_STARTING: step_aside_for_game(window); return 0;
        case WM_LAUNCHER_AFTER_START: add_env_tooltips(); return 0;
        case WM_LAUNCHER_STATUS: set_status(reinterpret_cast<const wchar_t*>(lparam)); return 0;
        default: return DefWindowProcW(window, message, wparam, lparam);
    }
}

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

HWND create_main_window(HINSTANCE instance) {
    g_ui.instance = instance;
    HWND window = CreateWindowExW(0, main_window_class, main_window_title, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 960, 720, nullptr, nullptr, instance, nullptr);
    if (!window) log_last_error(L"ERROR: failed to create the launcher window.");
    return window;
}

void dispatch_launcher_message(MSG* message) {
    // Keys go through the dialog navigation, so Tab moves between controls.
    const bool key = message->message >= WM_KEYFIRST && message->message <= WM_KEYLAST;
    HWND main_window = g_ui.main_window;
    if (key && main_window) {
        const HWND focus_before = GetFocus();
        if (IsDialogMessageW(main_window, message)) {
            if (GetFocus() != focus_before) reveal_focused_setting();
            return;
        }
    }
    TranslateMessage(message);
    DispatchMessageW(message);
}

void run_message_loop() {
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) dispatch_launcher_message(&message);
}
