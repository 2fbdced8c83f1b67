/*
 * Defines the shared handles; set_status writes the label at once, post_status queues only the
 * text's pointer.
 */
#include "ui/ui_handles_win32.h"

ui_handles g_ui;

void set_status(const wchar_t* text) {
    if (g_ui.status_label) SetWindowTextW(g_ui.status_label, text);
}

void post_status(const wchar_t* literal) {
    if (g_ui.main_window) PostMessageW(g_ui.main_window, WM_LAUNCHER_STATUS, 0, reinterpret_cast<LPARAM>(literal));
}
