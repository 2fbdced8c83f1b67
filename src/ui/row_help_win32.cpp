#include "ui/row_help_win32.h"

#include <commctrl.h>

#include <string>

#include "ui/accessibility_win32.h"
#include "ui/dpi_win32.h"
#include "ui/window_parts_win32.h"
#include "lang/ui_text.h"

namespace {

bool has_help(const env_spec& var) { return var.help && !var.help->empty(); }

HWND create_tooltip(const main_window_state& state) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_TAB_CLASSES};
    InitCommonControlsEx(&classes);
    HWND owner = state.window;
    HWND tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                   CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                   state.instance, nullptr);
    // Long help wraps instead of running across the screen.
    if (tooltip) SendMessageW(tooltip, TTM_SETMAXTIPWIDTH, 0, scale_for_dpi(owner, 360));
    return tooltip;
}

TTTOOLINFOW tool_for(const main_window_state& state, HWND control) {
    TTTOOLINFOW tool{};
    // The version 5 size: every version of the common controls takes it, and
    // nothing here needs the field the larger record adds.
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = state.settings_panel;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    return tool;
}

void add_tool(const main_window_state& state, HWND tooltip, HWND control, UINT flags, const std::wstring& help) {
    if (!tooltip || !control) return;
    TTTOOLINFOW tool = tool_for(state, control);
    tool.uFlags = TTF_IDISHWND | flags;
    tool.lpszText = const_cast<wchar_t*>(help.c_str());  // the tooltip keeps its own copy
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
}

// Just below the control, at its left edge, in screen coordinates.
LPARAM below(const main_window_state& state, HWND control) {
    RECT r{};
    GetWindowRect(control, &r);
    return MAKELPARAM(r.left, r.bottom + scale_for_dpi(state.window, 2));
}

void name_reset(HWND reset, const std::wstring& caption) {
    if (reset) set_accessible_name(reset, ui_format(text_id::main_reset_name, {caption}).c_str());
}

}  // namespace

void add_env_tooltips(main_window_state& state) {
    if (!state.settings_panel) return;
    HWND hover = nullptr;
    const std::vector<env_spec>& specs = state.launcher->env.specs;
    name_reset(state.resolution_reset, control_text(state.resolution_label));
    for (std::size_t i = 0; i < specs.size() && i < state.rows.size(); ++i) {
        const env_spec& var = specs[i];
        const settings_row& row = state.rows[i];
        name_reset(row.reset, var.label ? *var.label : var.name);
        if (!has_help(var)) continue;
        if (!hover) hover = create_tooltip(state);
        if (!state.focus_help) state.focus_help = create_tooltip(state);
        // A plain caption lets the mouse through to the panel; the caption of
        // a row with help takes it (SS_NOTIFY), so its tooltip shows.
        add_tool(state, hover, row.label, TTF_SUBCLASS, *var.help);
        add_tool(state, hover, row.input, TTF_SUBCLASS, *var.help);
        add_tool(state, state.focus_help, row.input, TTF_TRACK | TTF_ABSOLUTE, *var.help);
        if (row.input) set_accessible_description(row.input, var.help->c_str());
    }
}

void show_focus_help(main_window_state& state, std::size_t row) {
    const std::vector<env_spec>& specs = state.launcher->env.specs;
    if (!state.focus_help || row >= specs.size() || row >= state.rows.size() || !has_help(specs[row])) return;
    HWND input = state.rows[row].input;
    TTTOOLINFOW tool = tool_for(state, input);
    SendMessageW(state.focus_help, TTM_TRACKPOSITION, 0, below(state, input));
    SendMessageW(state.focus_help, TTM_TRACKACTIVATE, TRUE, reinterpret_cast<LPARAM>(&tool));
}

void hide_focus_help(main_window_state& state, std::size_t row) {
    if (!state.focus_help || row >= state.rows.size()) return;
    TTTOOLINFOW tool = tool_for(state, state.rows[row].input);
    SendMessageW(state.focus_help, TTM_TRACKACTIVATE, FALSE, reinterpret_cast<LPARAM>(&tool));
}

void place_focus_help(const main_window_state& state) {
    if (!state.focus_help || !IsWindowVisible(state.focus_help)) return;
    // The help shows only while the input it belongs to has the focus.
    if (HWND focus = GetFocus()) SendMessageW(state.focus_help, TTM_TRACKPOSITION, 0, below(state, focus));
}
