/*
 * Reads fonts through window messages and system calls so that a control's font can be compared
 * with the system's; only view_draws_monospace alters the control.
 */
#include "font_checks_win32.h"

#include <richedit.h>

#include <cwchar>

LOGFONTW system_message_font(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    return metrics.lfMessageFont;
}

LOGFONTW font_of(HWND control) {
    LOGFONTW font{};
    if (HGDIOBJ handle = reinterpret_cast<HGDIOBJ>(SendMessageW(control, WM_GETFONT, 0, 0))) {
        GetObjectW(handle, sizeof font, &font);
    }
    return font;
}

bool same_font(const LOGFONTW& a, const LOGFONTW& b) {
    // Weight and style are not compared, so a bold font of the same face and height matches.
    return a.lfHeight == b.lfHeight && _wcsicmp(a.lfFaceName, b.lfFaceName) == 0;
}

rich_edit_font rich_edit_font_of(HWND view) {
    CHARFORMATW format{};
    format.cbSize = sizeof format;
    format.dwMask = CFM_FACE | CFM_SIZE;
    SendMessageW(view, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A twip is 1/1440 inch: 180 twips at 144 DPI give 180 * 144 / 1440 = 18 pixels.
    return {format.szFaceName, MulDiv(format.yHeight, dpi, 1440)};
}

bool view_draws_monospace(HWND view) {
    SetWindowTextW(view, L"iiiiX\rWWWWX");
    const auto x_of = [view](LPARAM index) {
        POINTL at{};
        SendMessageW(view, EM_POSFROMCHAR, reinterpret_cast<WPARAM>(&at), index);
        return at.x;
    };
    // Indices 0 to 4 span four i's; the \r counts as one character, so 6 to 10 span four W's. If
    // the positions stayed zero both widths would be equal, which narrow > 0 rejects.
    const LONG narrow = x_of(4) - x_of(0);
    const LONG wide = x_of(10) - x_of(6);
    return narrow > 0 && narrow == wide;
}
