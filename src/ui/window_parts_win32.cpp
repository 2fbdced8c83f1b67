/*
 * Wraps the Win32 calls that make and read child controls, and pumps messages for a modal window.
 * run_modal_loop passes each message to dispatch_through, so dialog keys are handled before
 * ordinary dispatch.
 */
#include "ui/window_parts_win32.h"

HWND create_control(HWND parent, DWORD ex_style, const wchar_t* window_class, const wchar_t* text, DWORD style,
                    int id, HFONT font, const RECT& at) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    HWND control = CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                                   at.right - at.left, at.bottom - at.top, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (control && font) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return control;
}

RECT rect_of(const placement& p) { return {p.x, p.y, p.x + p.width, p.y + p.height}; }

std::wstring control_text(HWND window) {
    const int length = GetWindowTextLengthW(window);
    // GetWindowTextW counts the terminating null in the size it is given, hence one unit more; the
    // resize then cuts to what was copied, so no text gives an empty string.
    std::wstring text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

void dispatch_through(HWND dialog, MSG* message) {
    // IsDialogMessageW has already processed a message it returns true for; dispatching it again
    // would deliver it twice.
    if (dialog && IsDialogMessageW(dialog, message)) return;
    TranslateMessage(message);
    DispatchMessageW(message);
}

bool run_modal_loop(HWND window) {
    MSG message;
    while (IsWindow(window)) {
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got == 0) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        // On -1 no message was retrieved, so there is nothing to dispatch.
        if (got == -1) return true;
        dispatch_through(window, &message);
    }
    return true;
}
