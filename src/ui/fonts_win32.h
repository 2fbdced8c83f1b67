#pragma once
// The launcher's fonts follow the system and the DPI: every control shows
// the system's message font (the one message boxes use) at its window's DPI,
// and the log view a monospace font of the same height.
#include <windows.h>

struct dpi_fonts {
    HFONT text = nullptr;
    HFONT log = nullptr;
};

// The fonts for a DPI, made on its first use and kept for the life of the
// process: windows meet only the few DPIs of the monitors they are shown on.
// A font the system refuses is DEFAULT_GUI_FONT instead, so both are set.
dpi_fonts fonts_for_dpi(UINT dpi);
// The text font in bold, for the captions of settings that differ from
// their defaults; made on its first use.
HFONT bold_font_for_dpi(UINT dpi);
// The text font for the DPI of window.
HFONT text_font_for(HWND window);
// The DPI a font of fonts_for_dpi was made for; 0 for any other font.
UINT dpi_of_font(HFONT font);
// Gives every control inside window, the rows of the settings panel
// included, the text font for dpi (in bold where it was bold), and log_view
// (may be null) the log font.
void apply_fonts(HWND window, UINT dpi, HWND log_view);
