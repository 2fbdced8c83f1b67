#include "ui/row_defaults_win32.h"

#include <string>

#include "ui/dpi_win32.h"
#include "config/env_values.h"
#include "ui/fonts_win32.h"
#include "ui/resolution_picker_win32.h"
#include "ui/row_help_win32.h"
#include "ui/row_kinds_win32.h"

namespace {

// The resolution's default is the setting's own: "native".
const std::wstring& default_resolution() {
    // Static, so the config is built once and the returned reference stays valid.
    static const std::wstring setting = launcher_config{}.system_resolution;
    return setting;
}

bool input_differs(const env_spec& var, HWND input) {
    return !env_value_is_default(var, row_kind_of(var).read(input, var));
}

// The caption keeps the DPI its font was made for: the window's may be
// another while a move between monitors is under way.
HFONT caption_font(HWND caption, bool bold) {
    // Taken from the font the caption has now, so this must run before WM_SETFONT replaces it. A
    // result of 0 falls back to the window's DPI.
    UINT dpi = dpi_of_font(reinterpret_cast<HFONT>(SendMessageW(caption, WM_GETFONT, 0, 0)));
    if (!dpi) dpi = static_cast<UINT>(window_dpi(caption));
    return bold ? bold_font_for_dpi(dpi) : fonts_for_dpi(dpi).text;
}

void show_row(HWND caption, HWND input, HWND reset, bool differs, bool* shown) {
    // Typing calls this on every edit; only a change of state sends a font and touches the button.
    // The flag must therefore match what the controls show.
    if (*shown == differs) return;
    *shown = differs;
    if (caption) SendMessageW(caption, WM_SETFONT, reinterpret_cast<WPARAM>(caption_font(caption, differs)), TRUE);
    if (!reset) return;
    // A disabled window drops the keyboard focus: it goes back to the row's input.
    if (!differs && GetFocus() == reset && input) SetFocus(input);
    EnableWindow(reset, differs ? TRUE : FALSE);
}

void show_resolution_row(main_window_state& state) {
    if (!state.resolution_combo) return;
    const bool differs = selected_resolution(state.resolution_combo) != default_resolution();
    show_row(state.resolution_label, state.resolution_combo, state.resolution_reset, differs,
             &state.resolution_differs);
}

void show_variable_row(main_window_state& state, std::size_t index) {
    const std::vector<env_spec>& specs = state.launcher->env.specs;
    if (index >= specs.size() || index >= state.rows.size()) return;
    settings_row& row = state.rows[index];
    if (!row.input) return;
    show_row(row_caption(row), row.input, row.reset, input_differs(specs[index], row.input), &row.differs);
}

// The variable row of an input's or a reset button's id; false for other ids.
bool variable_of(const main_window_state& state, int id, int first, std::size_t* index) {
    // Row ids start one above first: first + 1 is index 0 and first + 3 is index 2. With three
    // rows, first + 4 gives 3 and is refused, as is first itself with -1.
    const int offset = id - first - 1;
    if (offset < 0 || static_cast<std::size_t>(offset) >= state.rows.size()) return false;
    *index = static_cast<std::size_t>(offset);
    return true;
}

void on_input_notification(main_window_state& state, std::size_t index, int code) {
    const row_kind& kind = row_kind_of(state.launcher->env.specs[index]);
    if (code == kind.changed) show_variable_row(state, index);
    if (code == kind.focus_gained) show_focus_help(state, index);
    if (code == kind.focus_lost) hide_focus_help(state, index);
}

}  // namespace

void show_changed_rows(main_window_state& state) {
    show_resolution_row(state);
    for (std::size_t i = 0; i < state.rows.size(); ++i) show_variable_row(state, i);
}

// The reset ids hold a block of a thousand, as the input ids below them do.
bool is_row_reset_id(int id) { return id >= IDC_ROW_RESET_FIRST && id < IDC_ROW_RESET_FIRST + 1000; }

void on_settings_row_command(main_window_state& state, int id, int code) {
    std::size_t index = 0;
    if (id == IDC_RESOLUTION && code == CBN_SELCHANGE) {
        show_resolution_row(state);
    } else if (is_row_reset_id(id) && code == BN_CLICKED) {
        reset_settings_row(state, id);
    } else if (variable_of(state, id, IDC_ROW_INPUT_FIRST, &index)) {
        on_input_notification(state, index, code);
    }
}

void reset_settings_row(main_window_state& state, int reset_id) {
    if (reset_id == IDC_RESOLUTION_RESET) {
        if (state.resolution_combo) select_resolution(state.resolution_combo, default_resolution());
        show_resolution_row(state);
        return;
    }
    std::size_t index = 0;
    if (!variable_of(state, reset_id, IDC_ROW_RESET_FIRST, &index)) return;
    const env_spec& var = state.launcher->env.specs[index];
    HWND input = state.rows[index].input;
    if (!input) return;
    row_kind_of(var).show(input, var, env_default_value(var));
    show_variable_row(state, index);
}
