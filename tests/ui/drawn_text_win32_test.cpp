// What the player sees in each control is the control's own text. The
// pixels on the screen in a control's place are set beside DrawTextW's
// drawing of the control's text, in its font and colours and by the rule
// the control draws with, in a bitmap of the same size. A caption that is
// cut, covered or drawn with another text fails, named by its control.
//
// Built into the 96 DPI and the 144 DPI window tests, so it runs at both.
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "launcher_window_fixture_win32.h"
#include "modal_watch_win32.h"
#include "support/process_win32.h"
#include "ui/source_dialog_win32.h"

namespace {

int scaled(HWND control, int length) { return MulDiv(length, static_cast<int>(GetDpiForWindow(control)), 96); }

LONG style_of(HWND control) { return GetWindowLongW(control, GWL_STYLE); }

RECT client_of(HWND control) {
    RECT r{};
    GetClientRect(control, &r);
    return r;
}

// A push button centres its line of text inside its frame; the focus
// rectangle, drawn around it, is no part of the text.
RECT inside_button_frame(HWND button) {
    const RECT client = client_of(button);
    HDC dc = GetDC(button);
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(button, WM_GETFONT, 0, 0)));
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(button, dc);
    const LONG top = (client.bottom - metrics.tmHeight) / 2 - 1;
    return {scaled(button, 5), std::max<LONG>(top, 0), client.right - scaled(button, 5),
            std::min<LONG>(top + metrics.tmHeight + 2, client.bottom)};
}

// The box is drawn at the side its text is not on.
RECT beside_check_box(HWND box) {
    RECT r = client_of(box);
    if (style_of(box) & BS_LEFTTEXT) {
        r.right -= scaled(box, 16);
    } else {
        r.left += scaled(box, 16);
    }
    return r;
}

RECT edit_text_area(HWND edit) {
    RECT r{};
    SendMessageW(edit, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
}

RECT combo_item_area(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    return info.rcItem;
}

bool is_check_box(HWND button) {
    const LONG type = style_of(button) & BS_TYPEMASK;
    return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE || type == BS_AUTO3STATE ||
           type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
}

// "&" marks a mnemonic unless the style says otherwise; its underline shows
// or hides with the window's keyboard cues.
UINT prefix_rule(HWND control, bool no_prefix) {
    if (no_prefix) return DT_NOPREFIX;
    return (SendMessageW(control, WM_QUERYUISTATE, 0, 0) & UISF_HIDEACCEL) ? DT_HIDEPREFIX : 0;
}

UINT static_format(HWND label) {
    const LONG style = style_of(label);
    UINT format = DT_EXPANDTABS | DT_WORDBREAK | prefix_rule(label, style & SS_NOPREFIX);
    if ((style & SS_TYPEMASK) == SS_CENTER) format |= DT_CENTER;
    if ((style & SS_TYPEMASK) == SS_RIGHT) format |= DT_RIGHT;
    return format;
}

// How each kind of control draws its text.
struct drawing_rule {
    const wchar_t* window_class;
    bool (*applies)(HWND control);
    RECT (*text_area)(HWND control);
    UINT (*format)(HWND control);
    UINT colour_message;  // asked of the parent, as the control asks
};

const drawing_rule rules[] = {
    {L"Static", [](HWND) { return true; }, client_of, static_format, WM_CTLCOLORSTATIC},
    {L"Button", is_check_box, beside_check_box,
     [](HWND b) { return DT_LEFT | DT_VCENTER | DT_SINGLELINE | prefix_rule(b, false); }, WM_CTLCOLORBTN},
    {L"Button", [](HWND b) { return !is_check_box(b); }, inside_button_frame,
     [](HWND b) { return DT_CENTER | DT_VCENTER | DT_SINGLELINE | prefix_rule(b, false); }, WM_CTLCOLORBTN},
    {L"Edit", [](HWND) { return true; }, edit_text_area,
     [](HWND) -> UINT { return DT_LEFT | DT_SINGLELINE | DT_NOPREFIX; }, WM_CTLCOLOREDIT},
    {L"ComboBox", [](HWND) { return true; }, combo_item_area,
     [](HWND) -> UINT { return DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX; }, WM_CTLCOLORSTATIC},
};

const drawing_rule* rule_for(HWND control) {
    const std::wstring name = class_name_of(control);
    for (const drawing_rule& rule : rules) {
        if (lstrcmpiW(name.c_str(), rule.window_class) == 0 && rule.applies(control)) return &rule;
    }
    return nullptr;
}

// What the control shows: a password box shows its mask character instead.
std::wstring shown_text(HWND control) {
    std::wstring text = window_text(control);
    if (class_name_of(control) == L"Edit" && (style_of(control) & ES_PASSWORD)) {
        const auto mask = static_cast<wchar_t>(SendMessageW(control, EM_GETPASSWORDCHAR, 0, 0));
        text.assign(text.size(), mask ? mask : L'*');
    }
    return text;
}

// A 32-bit top-down bitmap the size of a control, selected into a memory DC.
struct canvas {
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    HGDIOBJ old = nullptr;
    std::uint32_t* bits = nullptr;
    int width = 0;
    int height = 0;

    canvas(int w, int h) : width(w), height(h) {
        BITMAPINFO info{};
        info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
        void* pixels = nullptr;
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
        bits = static_cast<std::uint32_t*>(pixels);
        old = SelectObject(dc, bitmap);
    }
    ~canvas() {
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    canvas(const canvas&) = delete;
    canvas& operator=(const canvas&) = delete;
    std::uint32_t at(int x, int y) const { return bits[y * width + x] & 0xFFFFFF; }
};

// The pixels of the text: those far from the area's commonest colour.
struct ink {
    RECT box{};  // bounding box; empty when the area holds no text
    std::vector<bool> mask;
    int width = 0;
};

ink ink_in(const canvas& c, const RECT& area) {
    std::vector<std::uint32_t> colours;
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) colours.push_back(c.at(x, y));
    }
    std::sort(colours.begin(), colours.end());
    std::uint32_t background = 0;
    std::size_t longest = 0;
    for (std::size_t i = 0, run = 0; i < colours.size(); ++i) {
        run = (i > 0 && colours[i] == colours[i - 1]) ? run + 1 : 1;
        if (run > longest) {
            longest = run;
            background = colours[i];
        }
    }
    const auto distance = [background](std::uint32_t p) {
        int d = 0;
        for (int shift : {0, 8, 16}) {
            d += std::abs(static_cast<int>((p >> shift) & 0xFF) - static_cast<int>((background >> shift) & 0xFF));
        }
        return d;
    };
    // Half the text's contrast: grey text on white and black text on grey
    // give the same shapes, smoothed edges included.
    int contrast = 0;
    for (std::uint32_t p : colours) contrast = std::max(contrast, distance(p));
    const auto is_ink = [&](std::uint32_t p) { return contrast > 48 && distance(p) * 2 > contrast; };
    ink found;
    found.width = c.width;
    found.mask.assign(static_cast<std::size_t>(c.width) * c.height, false);
    found.box = {area.right, area.bottom, area.left, area.top};
    for (LONG y = area.top; y < area.bottom; ++y) {
        for (LONG x = area.left; x < area.right; ++x) {
            if (!is_ink(c.at(x, y))) continue;
            found.mask[static_cast<std::size_t>(y) * c.width + x] = true;
            found.box = {std::min(found.box.left, x), std::min(found.box.top, y), std::max(found.box.right, x + 1),
                         std::max(found.box.bottom, y + 1)};
        }
    }
    if (IsRectEmpty(&found.box)) found.box = {};
    return found;
}

std::string picture(const ink& i) {
    std::string art;
    for (LONG y = i.box.top; y < i.box.bottom; ++y) {
        for (LONG x = i.box.left; x < i.box.right && x - i.box.left < 160; ++x) {
            art += i.mask[static_cast<std::size_t>(y) * i.width + x] ? '#' : '.';
        }
        art += '\n';
    }
    return art;
}

// Empty when the control shows its text; else what is wrong, with its id and text.
std::string misdrawn(HWND control, const drawing_rule& rule, const std::wstring& text) {
    const RECT client = client_of(control);
    RECT area = rule.text_area(control);
    IntersectRect(&area, &area, &client);
    std::ostringstream name;
    name << "control " << GetDlgCtrlID(control) << " (" << testing::PrintToString(class_name_of(control)) << ", "
         << testing::PrintToString(text) << "): ";
    if (IsRectEmpty(&client) || IsRectEmpty(&area)) return name.str() + "has no room for its text";

    canvas screen(client.right, client.bottom);
    HDC control_dc = GetDC(control);
    BitBlt(screen.dc, 0, 0, client.right, client.bottom, control_dc, 0, 0, SRCCOPY);
    ReleaseDC(control, control_dc);

    canvas drawn(client.right, client.bottom);
    auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(control), rule.colour_message,
                                                       reinterpret_cast<WPARAM>(drawn.dc),
                                                       reinterpret_cast<LPARAM>(control)));
    FillRect(drawn.dc, &client, brush ? brush : GetSysColorBrush(COLOR_BTNFACE));
    if (rule.colour_message == WM_CTLCOLORBTN) {
        SetTextColor(drawn.dc, GetSysColor(IsWindowEnabled(control) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
    SetBkMode(drawn.dc, TRANSPARENT);
    SelectObject(drawn.dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const UINT format = rule.format(control);
    RECT needed = area;
    DrawTextW(drawn.dc, text.c_str(), -1, &needed, format | DT_CALCRECT);
    RECT text_rect = area;
    DrawTextW(drawn.dc, text.c_str(), -1, &text_rect, format);

    if (needed.right - needed.left > area.right - area.left || needed.bottom - needed.top > area.bottom - area.top) {
        std::ostringstream cut;
        cut << "is cut: its text needs " << needed.right - needed.left << " by " << needed.bottom - needed.top
            << " pixels, it has " << area.right - area.left << " by " << area.bottom - area.top;
        return name.str() + cut.str();
    }
    const ink expected = ink_in(drawn, area);
    const ink seen = ink_in(screen, area);
    const LONG w = expected.box.right - expected.box.left;
    const LONG h = expected.box.bottom - expected.box.top;
    bool same = seen.box.right - seen.box.left == w && seen.box.bottom - seen.box.top == h;
    // Where the control starts its text within the area is its own affair;
    // which pixels make the text is not.
    const auto inked = [](const ink& i, LONG x, LONG y) {
        return i.mask[static_cast<std::size_t>(i.box.top + y) * i.width + i.box.left + x];
    };
    for (LONG y = 0; same && y < h; ++y) {
        for (LONG x = 0; same && x < w; ++x) same = inked(expected, x, y) == inked(seen, x, y);
    }
    if (same) return {};
    return name.str() + "draws other pixels than its text.\nOn the screen:\n" + picture(seen) + "Its text:\n" +
           picture(expected);
}

// Every visible control with text in the window, each checked. The log view
// is a rich edit that lays its lines out by its own rules; its text is the
// log's, checked by the log view's tests.
struct text_check {
    std::vector<std::wstring> checked;
    std::vector<std::string> faults;
};

void check_control(HWND control, text_check* result) {
    if (!IsWindowVisible(control)) return;
    const drawing_rule* rule = rule_for(control);
    const std::wstring text = rule ? shown_text(control) : std::wstring();
    if (text.empty()) return;
    result->checked.push_back(window_text(control));
    if (std::string fault = misdrawn(control, *rule, text); !fault.empty()) result->faults.push_back(fault);
}

// The window's controls and those of its panels (one level down: the
// settings rows live in the settings panel).
text_check check_drawn_texts(HWND window) {
    text_check result;
    for (HWND control : child_windows(window, nullptr)) {
        if (IsWindowVisible(control)) {
            for (HWND inner : child_windows(control, nullptr)) check_control(inner, &result);
        }
        check_control(control, &result);
    }
    return result;
}

bool has(const std::vector<std::wstring>& texts, const wchar_t* text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// A row of every type; the last caption's first letter once stood in for
// the first row's ("Tesolution"). The token differs from its default, so
// its caption is bold and its reset enabled.
constexpr char every_row_type_ini[] =
    "[launcher]\r\nsystem_resolution=native\r\n"
    "[ui.env]\r\n"
    "Q_SKIP=type=bool; label=Skip movies; help=No intro; order=10\r\n"
    "Q_VOLUME=type=int; label=Music volume; help=0 to 100; default=80; min=0; max=100; order=20\r\n"
    "Q_GAMMA=type=float; label=Gamma; default=1.0; min=0.5; max=2.0; order=30\r\n"
    "Q_NAME=type=string; label=Player name; default=Avatar; maxlen=24; order=40\r\n"
    "Q_TOKEN=type=string; label=Token; help=Kept hidden while typed; secret=yes; order=50\r\n"
    "[env]\r\nQ_TOKEN=abc\r\n";

}  // namespace

TEST_F(LauncherWindow, EveryControlDrawsItsOwnText) {
    ASSERT_NO_FATAL_FAILURE(open_window(every_row_type_ini, true));  // no game data: Launch asks where it comes from
    pump_until([] { return false; }, 300);  // the window's start-up work, painted
    const text_check main = check_drawn_texts(window);
    for (const wchar_t* text : {L"Resolution", L"Native", L"Token", L"Skip movies", L"Avatar", L"&Launch", L"Ready"}) {
        EXPECT_TRUE(has(main.checked, text)) << testing::PrintToString(std::wstring(text)) << " was not checked";
    }
    for (const std::string& fault : main.faults) ADD_FAILURE() << "main window: " << fault;

    text_check source;
    modal_watch watch;
    watch.start(source_choice_class, [&](HWND source_window) {
        wait_until([&] { return !GetUpdateRect(source_window, nullptr, FALSE); }, 2000);
        Sleep(200);  // its controls paint after the window
        source = check_drawn_texts(source_window);
        SendMessageW(GetDlgItem(source_window, IDC_SOURCE_CANCEL), BM_CLICK, 0, 0);
    });
    press(IDC_LAUNCH);
    ASSERT_TRUE(watch.finish());
    for (const wchar_t* text : {L"&Installed files", L"&GOG setup", L"C&ancel"}) {
        EXPECT_TRUE(has(source.checked, text)) << testing::PrintToString(std::wstring(text)) << " was not checked";
    }
    EXPECT_GE(source.checked.size(), 4u);
    for (const std::string& fault : source.faults) ADD_FAILURE() << "source window: " << fault;
}
