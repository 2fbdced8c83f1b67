#include "ui/env_panel_win32.h"

#include <windows.h>

#include <commctrl.h>

#include <memory>
#include <new>

#include "ui/env_values.h"
#include "ui/fonts_win32.h"
#include "ui/layout_win32.h"

namespace {

HWND create_control(const main_window_state& state, DWORD ex_style, const wchar_t* window_class,
                    const wchar_t* text, DWORD style) {
    HWND control = CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                                   state.settings_panel, nullptr, state.instance, nullptr);
    if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(text_font_for(state.settings_panel)), TRUE);
    return control;
}

HWND create_input(const main_window_state& state, const env_spec& var) {
    if (var.type == env_bool) {
        HWND box = create_control(state, 0, L"BUTTON", L"", WS_TABSTOP | BS_AUTOCHECKBOX);
        if (box) SendMessageW(box, BM_SETCHECK, env_bool_starts_checked(var) ? BST_CHECKED : BST_UNCHECKED, 0);
        return box;
    }
    HWND edit = create_control(state, WS_EX_CLIENTEDGE, L"EDIT", var.value.c_str(),
                               WS_TABSTOP | ES_AUTOHSCROLL | (var.secret ? ES_PASSWORD : 0));
    if (edit && var.maxlen > 0) SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(var.maxlen), 0);
    return edit;
}

// One tooltip window serves every row that has help.
HWND create_tooltip(const main_window_state& state) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    HWND owner = GetParent(state.settings_panel);
    HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                   state.instance, nullptr);
    // Long help wraps instead of running across the screen.
    if (tooltip) SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, scale_for_dpi(owner, 360));
    return tooltip;
}

void add_tooltip(HWND tooltip, HWND panel, HWND control, const std::wstring& help) {
    if (!tooltip || !control) return;
    TTTOOLINFOW tool{};
    // The version 5 size: every version of the common controls takes it, and
    // nothing here needs the field the larger record adds.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = panel;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<wchar_t*>(help.c_str());  // the tooltip keeps its own copy
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

}  // namespace

void create_env_controls(main_window_state& state) {
    if (!state.settings_panel) return;
    state.rows.clear();
    for (const env_spec& var : state.launcher->env.specs) {
        const bool has_help = var.help && !var.help->empty();
        const std::wstring& caption = var.label ? *var.label : var.name;
        // A plain static lets the mouse through to its parent; SS_NOTIFY lets
        // a caption with help take the mouse and so show its tooltip.
        settings_row row;
        // A caption shows as written: "&" is no mnemonic here.
        row.label = create_control(state, 0, L"STATIC", caption.c_str(), SS_NOPREFIX | (has_help ? SS_NOTIFY : 0));
        row.input = create_input(state, var);
        state.rows.push_back(row);
    }
}

void add_env_tooltips(const main_window_state& state) {
    if (!state.settings_panel) return;
    HWND tooltip = nullptr;
    const std::vector<env_spec>& specs = state.launcher->env.specs;
    for (std::size_t i = 0; i < specs.size() && i < state.rows.size(); ++i) {
        const env_spec& var = specs[i];
        if (!var.help || var.help->empty()) continue;
        if (!tooltip) tooltip = create_tooltip(state);
        add_tooltip(tooltip, state.settings_panel, state.rows[i].label, *var.help);
        add_tooltip(tooltip, state.settings_panel, state.rows[i].input, *var.help);
    }
}

void read_env_control(HWND input, env_spec* var) {
    if (!var || !input) return;
    if (var->type == env_bool) {
        var->value = env_bool_value(*var, SendMessageW(input, BM_GETCHECK, 0, 0) == BST_CHECKED);
        return;
    }
    const int length = GetWindowTextLengthW(input);
    std::unique_ptr<wchar_t[]> text(new (std::nothrow) wchar_t[static_cast<std::size_t>(length) + 1]);
    if (!text) return;
    const int read = GetWindowTextW(input, text.get(), length + 1);
    const std::wstring value = normalise_env_text(*var, std::wstring_view(text.get(), read > 0 ? read : 0));
    // The user sees what will be stored.
    SetWindowTextW(input, value.c_str());
    var->value = value;
}
