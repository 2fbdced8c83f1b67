/*
 * Subclasses the status label, so that a WM_SETTEXT carrying the game-start text also posts a
 * message to the label's parent once the label has taken the text.
 */
#include "ui/status_watch_win32.h"

#include <commctrl.h>

#include <cwchar>

#include "ui/ui_handles_win32.h"

namespace {

LRESULT CALLBACK status_proc(HWND label, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
    const LRESULT result = DefSubclassProc(label, message, wparam, lparam);
    // Only WM_SETTEXT makes lparam a text pointer; the message test below comes first, so other
    // values are never read through.
    const auto* text = reinterpret_cast<const wchar_t*>(lparam);
    // Posted, not handled here: the worker is waiting in this very call.
    if (message == WM_SETTEXT && text && std::wcscmp(text, game_starting_status) == 0) {
        PostMessageW(GetParent(label), WM_LAUNCHER_GAME_STARTING, 0, 0);
    }
    return result;
}

}  // namespace

void watch_status_for_game_start(HWND status_label) {
    if (status_label) SetWindowSubclass(status_label, status_proc, 0, 0);
}
