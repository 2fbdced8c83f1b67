#include "ui/layout_win32.h"

#include <algorithm>
#include <vector>

#include "config/config_state.h"
#include "ui/dpi_win32.h"
#include "ui/settings_panel_win32.h"
#include "ui/ui_handles_win32.h"

namespace {

// Negative sizes come from a minimised or tiny window: they mean empty.
void move(HWND control, const placement& p) {
    if (!control) return;
    MoveWindow(control, p.x, p.y, std::max<std::int32_t>(p.width, 0), std::max<std::int32_t>(p.height, 0), TRUE);
}

std::vector<panel_row_kind> row_kinds() {
    std::vector<panel_row_kind> kinds;
    kinds.reserve(g_env_spec_list.specs.size());
    for (const env_spec& var : g_env_spec_list.specs) {
        kinds.push_back(var.type == env_bool ? panel_row_kind::check : panel_row_kind::edit);
    }
    return kinds;
}

struct layout_key {
    LONG width = -1;
    LONG height = -1;
    std::int32_t dpi = 0;
    bool operator==(const layout_key&) const = default;
};
layout_key g_last_layout;

}  // namespace

std::int32_t scale_for_dpi(HWND window, std::int32_t length) { return scale_length(length, window_dpi(window)); }

layout_metrics get_layout_metrics(HWND window) { return layout_metrics_for_dpi(window_dpi(window)); }

void layout_main_window(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const std::int32_t dpi = window_dpi(window);
    g_last_layout = layout_key{client.right, client.bottom, dpi};
    const main_placements p = place_main_controls(client.right - client.left, client.bottom - client.top, dpi);
    move(g_ui.settings_panel, p.settings_panel);
    move(g_ui.log_view, p.log_view);
    move(g_ui.launch_button, p.launch_button);
    move(g_ui.save_button, p.save_button);
    move(g_ui.status_label, p.status_label);
    layout_settings_rows();
}

void layout_if_resized(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    if (layout_key{client.right, client.bottom, window_dpi(window)} == g_last_layout) return;
    layout_main_window(window);
}

void layout_settings_rows() {
    HWND panel = g_ui.settings_panel;
    if (!panel) return;
    RECT client{};
    GetClientRect(panel, &client);
    const std::int32_t dpi = window_dpi(GetParent(panel));
    const std::vector<panel_row_kind> kinds = row_kinds();

    panel_placements p = place_panel_rows(client.right, dpi, kinds, settings_scroll_offset());
    const std::int32_t offset = clamp_scroll_offset(settings_scroll_offset(), p.content_height, client.bottom);
    if (offset != settings_scroll_offset()) p = place_panel_rows(client.right, dpi, kinds, offset);

    move(g_ui.resolution_label, p.resolution_label);
    move(g_ui.resolution_combo, p.resolution_combo);
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        const env_spec& var = g_env_spec_list.specs[i];
        move(var.label_control, p.rows[i].label);
        move(var.input_control, p.rows[i].input);
    }
    set_settings_scroll(offset, p.content_height, client.bottom);
}
