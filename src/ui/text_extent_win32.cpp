#include "ui/text_extent_win32.h"

#include "common/scope_guard.h"

namespace {

RECT measure(HFONT font, const std::wstring& text, int width, UINT format) {
    RECT r{0, 0, width, 0};
    HDC dc = GetDC(nullptr);
    if (!dc) return r;
    auto release = make_scope_guard([dc] { ReleaseDC(nullptr, dc); });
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
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), static_cast<int>(text.size()))));
    return text_width_in_font(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), text);
}

int wrapped_text_height(HFONT font, const std::wstring& text, int width) {
    return static_cast<int>(measure(font, text, width, DT_WORDBREAK).bottom);
}
