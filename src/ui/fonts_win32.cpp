#include "ui/fonts_win32.h"

#include <vector>

#include "common/system_library_win32.h"
#include "ui/dpi_win32.h"

namespace {

struct cached_fonts {
    UINT dpi = 0;
    dpi_fonts fonts;
    HFONT bold = nullptr;  // made when a caption first needs it
};

// Only the UI thread makes and reads fonts.
std::vector<cached_fonts> g_fonts;

using system_parameters_for_dpi_fn = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);

system_parameters_for_dpi_fn system_parameters_for_dpi() {
    return system_function<system_parameters_for_dpi_fn>(L"user32.dll", "SystemParametersInfoForDpi");
}

// The message font as the system describes it for dpi. Before Windows 10
// 1607 there is no per-DPI query: the metrics are those of the system's DPI
// and are scaled from there.
LOGFONTW message_font(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (auto for_dpi = system_parameters_for_dpi()) {
        if (for_dpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) return metrics.lfMessageFont;
    }
    LOGFONTW font{};
    if (SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) {
        font = metrics.lfMessageFont;
    } else {
        GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
    }
    font.lfHeight = MulDiv(font.lfHeight, static_cast<int>(dpi), system_dpi());
    return font;
}

int CALLBACK note_family(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;
}

bool font_installed(const wchar_t* face) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
    bool found = false;
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    EnumFontFamiliesExW(screen, &query, note_family, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    return found;
}

// Consolas where it is installed (Windows Vista on), Courier New elsewhere;
// the pitch asks the font mapper for a monospace face should both be absent.
LOGFONTW log_font(const LOGFONTW& text) {
    LOGFONTW font = text;
    font.lfWeight = FW_NORMAL;
    font.lfItalic = FALSE;
    font.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    lstrcpynW(font.lfFaceName, font_installed(L"Consolas") ? L"Consolas" : L"Courier New", LF_FACESIZE);
    return font;
}

HFONT create_font(const LOGFONTW& font) {
    HFONT created = CreateFontIndirectW(&font);
    return created ? created : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

cached_fonts& cached_for_dpi(UINT dpi) {
    for (cached_fonts& cached : g_fonts) {
        if (cached.dpi == dpi) return cached;
    }
    const LOGFONTW text = message_font(dpi);
    g_fonts.push_back(cached_fonts{dpi, {create_font(text), create_font(log_font(text))}, nullptr});
    return g_fonts.back();
}

bool is_bold_font(HFONT font) {
    for (const cached_fonts& cached : g_fonts) {
        if (cached.bold && cached.bold == font && cached.bold != cached.fonts.text) return true;
    }
    return false;
}

struct font_assignment {
    UINT dpi;
    HFONT text;
    HWND log_view;
    HFONT log;
};

// A caption shown in bold keeps its weight at the new DPI.
BOOL CALLBACK set_control_font(HWND control, LPARAM assignment) {
    const auto& a = *reinterpret_cast<const font_assignment*>(assignment);
    HFONT font = a.text;
    if (control == a.log_view) {
        font = a.log;
    } else if (is_bold_font(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)))) {
        font = bold_font_for_dpi(a.dpi);
    }
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    return TRUE;
}

}  // namespace

dpi_fonts fonts_for_dpi(UINT dpi) { return cached_for_dpi(dpi).fonts; }

HFONT bold_font_for_dpi(UINT dpi) {
    cached_fonts& cached = cached_for_dpi(dpi);
    if (!cached.bold) {
        LOGFONTW font{};
        HFONT made = nullptr;
        if (GetObjectW(cached.fonts.text, sizeof font, &font) == sizeof font) {
            font.lfWeight = FW_BOLD;
            made = CreateFontIndirectW(&font);
        }
        // Where the system refuses it, captions stay in the text font.
        cached.bold = made ? made : cached.fonts.text;
    }
    return cached.bold;
}

HFONT text_font_for(HWND window) { return fonts_for_dpi(static_cast<UINT>(window_dpi(window))).text; }

UINT dpi_of_font(HFONT font) {
    for (const cached_fonts& cached : g_fonts) {
        if (cached.fonts.text == font || cached.fonts.log == font || cached.bold == font) return cached.dpi;
    }
    return 0;
}

void apply_fonts(HWND window, UINT dpi, HWND log_view) {
    const dpi_fonts fonts = fonts_for_dpi(dpi);
    font_assignment assignment{dpi, fonts.text, log_view, fonts.log};
    // Every descendant, not only the direct children: the settings rows live
    // inside the panel.
    EnumChildWindows(window, set_control_font, reinterpret_cast<LPARAM>(&assignment));
}
