#include "ui/env_panel_win32.h"

#include <windows.h>

#include <string>

#include "config/env_values.h"
#include "ui/fonts_win32.h"
#include "ui/layout_win32.h"
#include "ui/resolution_picker_win32.h"
#include "ui/row_defaults_win32.h"
#include "ui/row_kinds_win32.h"
#include "ui/window_parts_win32.h"
#include "lang/ui_text.h"

namespace {

HWND panel_control(const main_window_state& state, DWORD ex_style, const wchar_t* window_class,
                   const wchar_t* text, DWORD style, int id) {
    return create_control(state.settings_panel, ex_style, window_class, text, style, id,
                          text_font_for(state.settings_panel));
}

// Disabled until its row differs from the default.
HWND create_reset_button(const main_window_state& state, int id) {
    return panel_control(state, 0, L"BUTTON", ui_text(text_id::main_reset).c_str(), WS_TABSTOP | WS_DISABLED, id);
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
        const row_kind& kind = row_kind_of(var);
        if (!kind.own_caption) {
            row.label = panel_control(state, 0, L"STATIC", caption.c_str(), SS_NOPREFIX | (has_help ? SS_NOTIFY : 0), 0);
        }
        // Created in this order, the reset follows its input in the Tab order.
        row.input = kind.create(state.settings_panel, var, caption, variable_row_input_id(i));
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
    state.resolution_label = panel_control(state, 0, L"STATIC", ui_text(text_id::main_resolution).c_str(), 0, 0);
    state.resolution_combo =
        panel_control(state, WS_EX_CLIENTEDGE, L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST, IDC_RESOLUTION);
    fill_resolution_combo(state.resolution_combo, state.launcher->config);
    create_env_controls(state);
    // The whole window: a longer language's resolution entries may widen the panel.
    layout_main_window(state);
    SendMessageW(panel, WM_SETREDRAW, TRUE, 0);
    RedrawWindow(panel, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

void read_env_control(HWND input, env_spec* var) {
    if (!var || !input) return;
    const row_kind& kind = row_kind_of(*var);
    const std::wstring value = normalise_env_value(*var, kind.read(input, *var));
    // The user sees what will be stored.
    kind.show(input, *var, value);
    var->value = value;
}
