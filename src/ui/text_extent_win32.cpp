/*
 * Measures text without drawing it. The public functions go through measure, which lets DrawTextW
 * compute a rectangle on a screen device context; the width functions read its right edge, the
 * height function its bottom. For controls, the font is asked of the control itself with
 * WM_GETFONT.
 */
#include "ui/text_extent_win32.h"

#include <algorithm>

#include "common/scope_guard.h"
#include "ui/window_parts_win32.h"

namespace {

RECT measure(HFONT font, const std::wstring& text, int width, UINT format) {
    RECT r{0, 0, width, 0};
    HDC dc = GetDC(nullptr);
    if (!dc) return r;
    auto release = make_scope_guard([dc] { ReleaseDC(nullptr, dc); });
    // A control that was given no font answers WM_GETFONT with null, hence the stock font. The
    // former object is selected back before the guard releases the context.
    const HGDIOBJ before = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, format | DT_CALCRECT);
    SelectObject(dc, before);
    return r;
}

}  // namespace

int text_width_in_font(HFONT font, const std::wstring& text) {
    return static_cast<int>(measure(font, text, 0, DT_SINGLELINE).right);
}

int control_text_width(HWND control) {
    if (!control) return 0;
    return text_width_in_font(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), control_text(control));
}

int widest_entry_width(HWND combo) {
    if (!combo) return 0;
    const HFONT font = reinterpret_cast<HFONT>(SendMessageW(combo, WM_GETFONT, 0, 0));
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    int widest = 0;
    std::wstring entry;
    // A failed count is CB_ERR, which is negative, so the loop is skipped and the width stays 0.
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0);
        if (length == CB_ERR) continue;
        // The length leaves out the terminating null that CB_GETLBTEXT also writes, hence one
        // more; the resize below drops it again.
        entry.assign(static_cast<std::size_t>(length) + 1, L'\0');
        const LRESULT got =
            SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(entry.data()));
        if (got == CB_ERR) continue;
        entry.resize(static_cast<std::size_t>(got));
        // Entries carry no mnemonic: an & is drawn as itself.
        widest = std::max(widest, static_cast<int>(measure(font, entry, 0, DT_SINGLELINE | DT_NOPREFIX).right));
    }
    return widest;
}

int wrapped_text_height(HFONT font, const std::wstring& text, int width) {
    return static_cast<int>(measure(font, text, width, DT_WORDBREAK).bottom);
}
