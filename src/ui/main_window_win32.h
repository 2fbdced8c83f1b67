#pragma once
// The launcher's one top-level window: its class, its procedure and the
// message loop that serves it.
#include <windows.h>

inline constexpr wchar_t main_window_class[] = L"QorLauncherWnd";
inline constexpr wchar_t main_window_title[] = L"Qor-Decomp Launcher";

LRESULT CALLBACK main_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Registers the class once per process; a second call changes nothing.
void register_main_window_class(HINSTANCE instance);
// The window at its default place and size; its controls exist when this
// returns. Null, after logging why, when the system refused it.
HWND create_main_window(HINSTANCE instance);
// One message of the loop: keys first go through the dialog navigation.
void dispatch_launcher_message(MSG* message);
// Runs until WM_QUIT (or a failing GetMessageW). Tab and Shift+Tab move
// between the window's controls.
void run_message_loop();
