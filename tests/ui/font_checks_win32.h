#pragma once
// What a control's font is, to set beside the font the system asks for.
#include <windows.h>

#include <string>

// The system's message font for dpi, as the system itself describes it.
LOGFONTW system_message_font(UINT dpi);
// The font a control was given (WM_GETFONT); a zeroed record without one.
LOGFONTW font_of(HWND control);
// Same face and height: the font the system asks for.
bool same_font(const LOGFONTW& a, const LOGFONTW& b);

// The rich edit control keeps no HFONT: its default character format has the
// face and the height in twips, here turned into the pixels it draws (it
// measures with the screen's DPI).
struct rich_edit_font {
    std::wstring face;
    int pixels = 0;
};
rich_edit_font rich_edit_font_of(HWND view);
// Replaces the view's text by a sample and tells whether a line of narrow
// letters is as wide as a line of wide ones: what the player sees.
bool view_draws_monospace(HWND view);
