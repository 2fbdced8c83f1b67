#include "ui/layout_win32.h"

#include <algorithm>
#include <vector>

#include "ui/dpi_win32.h"
#include "ui/row_help_win32.h"
#include "ui/row_kinds_win32.h"
#include "ui/text_extent_win32.h"
#include "lang/ui_text.h"

namespace {

// Negative sizes come from a minimised or tiny window: they mean empty.
void move(HWND control, const placement& p) {
    if (!control) return;
    MoveWindow(control, p.x, p.y, std::max<std::int32_t>(p.width, 0), std::max<std::int32_t>(p.height, 0), TRUE);
}

std::vector<panel_row_kind> row_kinds(const env_spec_list& env) {
    std::vector<panel_row_kind> kinds;
    kinds.reserve(env.specs.size());
    for (const env_spec& var : env.specs) {
        kinds.push_back(row_kind_of(var).layout);
    }
    return kinds;
}

// Measured at every layout: the fonts follow the DPI, and the captions the language.
bar_text_widths measure_bar(const main_window_state& state) {
    bar_text_widths widths;
    if (state.launch_button) {
        const HFONT font = reinterpret_cast<HFONT>(SendMessageW(state.launch_button, WM_GETFONT, 0, 0));
        widths.launch = std::max(text_width_in_font(font, ui_text(text_id::main_launch)),
                                 text_width_in_font(font, ui_text(text_id::main_cancel)));
    }
    widths.save = control_text_width(state.save_button);
    widths.verify = control_text_width(state.verify_button);
    widths.report = control_text_width(state.report_button);
    return widths;
}

// What the list's closed face keeps for itself beside the entry's text: its
// borders, the arrow button, and the insets around the text.
std::int32_t combo_frame_width(HWND combo, std::int32_t dpi) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (!GetComboBoxInfo(combo, &info)) return 0;
    RECT window{};
    RECT client{};
    GetWindowRect(combo, &window);
    GetClientRect(combo, &client);
    const std::int32_t borders = (window.right - window.left) - client.right;
    // Taken from the button, which keeps its width and the right edge in a
    // list too narrow for any text (the first layout's), where the entry's
    // rectangle has shrunk to nothing. The entry is drawn a few pixels inside
    // its rectangle, its focus frame around it.
    return borders + info.rcItem.left + (client.right - info.rcButton.left) + scale_length(4, dpi);
}

panel_text_widths measure_panel(const main_window_state& state, std::int32_t dpi) {
    panel_text_widths widths;
    widths.reset = control_text_width(state.resolution_reset);
    widths.caption = control_text_width(state.resolution_label);
    for (const settings_row& row : state.rows) widths.caption = std::max(widths.caption, control_text_width(row.label));
    // Every list shows its chosen entry whole: the resolution's and each choice row's.
    std::vector<HWND> lists{state.resolution_combo};
    const std::vector<env_spec>& specs = state.launcher->env.specs;
    for (std::size_t i = 0; i < specs.size() && i < state.rows.size(); ++i) {
        if (row_kind_of(specs[i]).layout == panel_row_kind::list) lists.push_back(state.rows[i].input);
    }
    for (HWND list : lists) {
        if (list) widths.choice = std::max(widths.choice, widest_entry_width(list) + combo_frame_width(list, dpi));
    }
    return widths;
}

// The panel's width with its border and scroll bar, which it always shows.
std::int32_t panel_outer_width_needed(const main_window_state& state, std::int32_t dpi,
                                      const panel_text_widths& text) {
    if (!state.settings_panel) return 0;
    RECT window{};
    RECT client{};
    GetWindowRect(state.settings_panel, &window);
    GetClientRect(state.settings_panel, &client);
    return panel_client_width_needed(dpi, text) + (window.right - window.left) - client.right;
}

// Records the offset the rows were placed at and shows it on the scroll bar.
// The bar stays visible, only disabled, while everything fits, so the rows'
// width never depends on their number.
void set_settings_scroll(main_window_state& state, std::int32_t offset, std::int32_t content_height,
                         std::int32_t page_height) {
    state.scroll.offset = offset;
    state.scroll.content_height = content_height;
    state.scroll.page_height = page_height;
    if (!state.settings_panel) return;
    SCROLLINFO info{};
    info.cbSize = sizeof info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    info.nMin = 0;
    info.nMax = content_height > 0 ? content_height - 1 : 0;
    info.nPage = static_cast<UINT>(page_height > 0 ? page_height : 0);
    info.nPos = offset;
    SetScrollInfo(state.settings_panel, SB_VERT, &info, TRUE);
}

void place_settings_rows(main_window_state& state, const panel_text_widths& text) {
    HWND panel = state.settings_panel;
    RECT client{};
    GetClientRect(panel, &client);
    const std::int32_t dpi = window_dpi(GetParent(panel));
    const std::vector<panel_row_kind> kinds = row_kinds(state.launcher->env);
    const std::int32_t current = state.scroll.offset;
    panel_placements p = place_panel_rows(client.right, dpi, kinds, current, text);
    const std::int32_t offset = clamp_scroll_offset(current, p.content_height, client.bottom);
    if (offset != current) p = place_panel_rows(client.right, dpi, kinds, offset, text);

    move(state.resolution_label, p.resolution_label);
    move(state.resolution_combo, p.resolution_combo);
    move(state.resolution_reset, p.resolution_reset);
    for (std::size_t i = 0; i < kinds.size() && i < state.rows.size(); ++i) {
        move(state.rows[i].label, p.rows[i].label);
        move(state.rows[i].input, p.rows[i].input);
        move(state.rows[i].reset, p.rows[i].reset);
    }
    set_settings_scroll(state, offset, p.content_height, client.bottom);
    place_focus_help(state);
}

}  // namespace

layout_metrics get_layout_metrics(HWND window) { return layout_metrics_for_dpi(window_dpi(window)); }

void layout_main_window(main_window_state& state) {
    RECT client{};
    GetClientRect(state.window, &client);
    const std::int32_t dpi = window_dpi(state.window);
    state.last_layout = layout_key{client.right, client.bottom, dpi};
    // Measured once: the panel's width and its rows both follow its texts.
    const panel_text_widths panel_text = measure_panel(state, dpi);
    const main_placements p = place_main_controls(client.right - client.left, client.bottom - client.top, dpi,
                                                  measure_bar(state), panel_outer_width_needed(state, dpi, panel_text));
    move(state.settings_panel, p.settings_panel);
    move(state.log_view, p.log_view);
    move(state.launch_button, p.launch_button);
    move(state.save_button, p.save_button);
    move(state.verify_button, p.verify_button);
    move(state.report_button, p.report_button);
    move(state.status_label, p.status_label);
    if (state.settings_panel) place_settings_rows(state, panel_text);
}

void layout_if_resized(main_window_state& state) {
    RECT client{};
    GetClientRect(state.window, &client);
    if (layout_key{client.right, client.bottom, window_dpi(state.window)} == state.last_layout) return;
    layout_main_window(state);
}

void layout_settings_rows(main_window_state& state) {
    if (!state.settings_panel) return;
    place_settings_rows(state, measure_panel(state, window_dpi(GetParent(state.settings_panel))));
}
