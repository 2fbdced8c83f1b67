#include "ui/env_panel_win32.h"

#include <windows.h>

#include <memory>
#include <new>
#include <string>

#include "ui/env_values.h"
#include "ui/fonts_win32.h"
#include "ui/layout_win32.h"
#include "ui/resolution_picker_win32.h"
#include "ui/row_defaults_win32.h"
#include "lang/ui_text.h"

namespace {

HWND create_control(const main_window_state& state, DWORD ex_style, const wchar_t* window_class,
                    const wchar_t* text, DWORD style, int id) {
    HWND control = CreateWindowExW(ex_style, window_class, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 10, 10,
                                   state.settings_panel, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   state.instance, nullptr);
    if (control) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(text_font_for(state.settings_panel)), TRUE);
    return control;
}

// A button shows "&" as a mnemonic; a caption shows as written.
std::wstring button_text(const std::wstring& caption) {
    std::wstring text;
    for (wchar_t c : caption) {
        if (c == L'&') text += L'&';
        text += c;
    }
    return text;
}

// The check box carries the caption on the left of its box, where the other
// rows show theirs: a box without text has no name for screen readers and
// nowhere to draw its focus. BS_NOTIFY tells the panel when it gains focus.
HWND create_input(const main_window_state& state, const env_spec& var, const std::wstring& caption, int id) {
    if (var.type == env_bool) {
        HWND box = create_control(state, 0, L"BUTTON", button_text(caption).c_str(),
                                  WS_TABSTOP | BS_AUTOCHECKBOX | BS_LEFTTEXT | BS_NOTIFY, id);
        if (box) SendMessageW(box, BM_SETCHECK, env_bool_starts_checked(var) ? BST_CHECKED : BST_UNCHECKED, 0);
        return box;
    }
    HWND edit = create_control(state, WS_EX_CLIENTEDGE, L"EDIT", var.value.c_str(),
                               WS_TABSTOP | ES_AUTOHSCROLL | (var.secret ? ES_PASSWORD : 0), id);
    if (edit && var.maxlen > 0) SendMessageW(edit, EM_LIMITTEXT, static_cast<WPARAM>(var.maxlen), 0);
    return edit;
}

// Disabled until its row differs from the default.
HWND create_reset_button(const main_window_state& state, int id) {
    return create_control(state, 0, L"BUTTON", ui_text(text_id::main_reset).c_str(), WS_TABSTOP | WS_DISABLED, id);
}

// The resolution row's reset and every variable row, in list order; shows
// which rows differ from their defaults.
void create_env_controls(main_window_state& state) {
    // Right after the resolution list, in the panel's Tab order too.
    state.resolution_reset = create_reset_button(state, IDC_RESOLUTION_RESET);
    state.rows.clear();
    const std::vector<env_spec>& specs = state.launcher->env.specs;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        const env_spec& var = specs[i];
        const bool has_help = var.help && !var.help->empty();
        const std::wstring& caption = var.label ? *var.label : var.name;
        settings_row row;
        // A plain static lets the mouse through to its parent; SS_NOTIFY lets
        // a caption with help take the mouse and so show its tooltip.
        // A caption shows as written: "&" is no mnemonic here.
        if (var.type != env_bool) {
            row.label = create_control(state, 0, L"STATIC", caption.c_str(), SS_NOPREFIX | (has_help ? SS_NOTIFY : 0), 0);
        }
        // Created in this order, the reset follows its input in the Tab order.
        row.input = create_input(state, var, caption, variable_row_input_id(i));
        row.reset = create_reset_button(state, variable_row_reset_id(i));
        state.rows.push_back(row);
    }
    show_changed_rows(state);
}

}  // namespace

void fill_settings_panel(main_window_state& state) {
    HWND panel = state.settings_panel;
    if (!panel) return;
    // The panel is on the screen already, and its controls are made on top of
    // each other before the layout places them. A control that paints there
    // (Wine's captions repaint at once when given a font) leaves its pixels
    // in the others' corners, and moving a control carries pixels it believes
    // valid along: the first caption showed the last one's first letter. So
    // nothing of the panel paints until every row stands in its place.
    SendMessageW(panel, WM_SETREDRAW, FALSE, 0);
    // Created in Tab order: the caption, the list, then its reset and the rows.
    state.resolution_label = create_control(state, 0, L"STATIC", ui_text(text_id::main_resolution).c_str(), 0, 0);
    state.resolution_combo =
        create_control(state, WS_EX_CLIENTEDGE, L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST, IDC_RESOLUTION);
    fill_resolution_combo(state.resolution_combo, state.launcher->config);
    create_env_controls(state);
    // The whole window: a longer language's resolution entries may widen the panel.
    layout_main_window(state);
    SendMessageW(panel, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(panel, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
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
