#include "ui/ui_handles_win32.h"

ui_handles g_ui;

void set_status(const wchar_t* text) {
    if (g_ui.status_label) SetWindowTextW(g_ui.status_label, text);
}
