#pragma once
// The launcher's one top-level window: its class, its procedure and the
// message loop that serves it.
#include <windows.h>

#include "config/launcher_state.h"
#include "common/product_caption.h"
#include "common/product_names.h"

inline constexpr wchar_t main_window_title[] = L"" QOR_PRODUCT_NAME;

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The launcher's window as the entry point and the tests open it: the class
// registered, the log view's library loaded, the window created and made
// the log's window. Not shown yet. Null, after logging why, when the system
// refused the window.
HWND open_main_window(HINSTANCE instance, launcher_state* launcher);
// The window at its default place and size, working on launcher (which must
// outlive it), of the class open_main_window registers; its controls exist
// when this returns. Null, after logging why, when the system refused it.
HWND create_main_window(HINSTANCE instance, launcher_state* launcher);
// One message of the loop: keys for main_window first go through the
// dialog navigation.
void dispatch_launcher_message(HWND main_window, MSG* message);
// Runs until WM_QUIT (or a failing GetMessageW). Tab and Shift+Tab move
// between the window's controls. The process's exit code that WM_QUIT
// carries (0 after a failing GetMessageW).
int run_message_loop(HWND main_window);
