#pragma once
// How large a control's text is drawn in the control's own font, so that
// the layout can make room for a translation's longer words.
#include <windows.h>

#include <string>

// The width of text drawn on one line in font, an & taken as the Alt key's underline.
int text_width_in_font(HFONT font, const std::wstring& text);
// The width of a control's own text on one line, in its font.
int control_text_width(HWND control);
// The width of a combo box's widest entry on one line, in the box's font.
int widest_entry_width(HWND combo);
// The height of text wrapped at width, in font.
int wrapped_text_height(HFONT font, const std::wstring& text, int width);
