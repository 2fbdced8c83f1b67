#pragma once
// What every window of the launcher is made with: its child controls, and
// the modal loop of a window that asks a question.
#include <windows.h>

#include <string>

#include "ui/layout.h"

// A visible child of parent with the given id, at `at` (parent's client
// coordinates, left, top, right, bottom), in font when one is given.
HWND create_control(HWND parent, DWORD ex_style, const wchar_t* window_class, const wchar_t* text, DWORD style,
                    int id, HFONT font = nullptr, const RECT& at = {0, 0, 10, 10});
// A layout's placement as the rectangle create_control takes.
RECT rect_of(const placement& p);
// The window's own text (a control's caption or contents).
std::wstring control_text(HWND window);

// Runs the thread's messages while `window` exists, through its dialog
// navigation (Tab, Escape, Enter). A WM_QUIT ends the loop and is posted
// again, for the launcher's own loop: then false.
bool run_modal_loop(HWND window);
// One message through the dialog navigation of `dialog` (when given), else
// translated and dispatched.
void dispatch_through(HWND dialog, MSG* message);
