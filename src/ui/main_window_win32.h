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
// For the entry point, once the window is shown and the command line asked
// for a launch (--launch): the window presses Launch, through the same
// command as the button, questions included. When the game has ended the
// launcher closes and its process ends with the game's exit code; when the
// launch fails before the game has ended, the window stays open for the
// reason in the log, and the process ends with 1 once the player closes it.
// A second start of the folder with --launch asks the running window for
// the same (WM_LAUNCHER_LAUNCH_ASKED).
void press_launch_when_up(HWND main_window);
// Runs until WM_QUIT (or a failing GetMessageW). Tab and Shift+Tab move
// between the window's controls. The process's exit code that WM_QUIT
// carries (0 after a failing GetMessageW).
int run_message_loop(HWND main_window);
