/*
 * Fills a combo box with "Native" and the display's sizes, and turns the selection back into
 * setting text. Each item carries its size packed in its item data, so reading and selecting
 * decode that number through resolution_setting_of and never parse a label. The launcher's config
 * supplies the initial selection, and read_resolution_choice writes the current one back to it.
 */
#include "ui/resolution_picker_win32.h"

#include <vector>

#include "pipeline/display_mode_win32.h"
#include "pipeline/display_search.h"
#include "ui/resolution_list.h"
#include "lang/ui_text.h"

namespace {

// When the current mode can't be read the result is empty, which leaves the combo with "Native"
// alone.
std::vector<resolution_entry> offered_sizes() {
    DEVMODEW current{};
    current.dmSize = sizeof current;
    if (!current_display_api().read_current(&current)) return {};
    const display_mode current_mode = display_mode_of(current);
    std::vector<display_mode> modes;
    for (const DEVMODEW& m : list_display_modes()) modes.push_back(display_mode_of(m));
    return collect_resolutions(&current_mode, modes);
}

}  // namespace

void fill_resolution_combo(HWND combo, const launcher_config& config) {
    if (!combo) return;
    SendMessageW(combo, CB_RESETCONTENT, 0, 0);
    const wchar_t* native_item = ui_text(text_id::main_native).c_str();
    const LRESULT native = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(native_item));
    if (native >= 0) SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(native), 0);
    LRESULT selection = native;

    std::int32_t wanted_width = 0;
    std::int32_t wanted_height = 0;
    const bool wanted = parse_system_resolution(config.system_resolution, &wanted_width, &wanted_height);
    for (const resolution_entry& entry : offered_sizes()) {
        const std::wstring label = resolution_label(entry);
        const LRESULT index = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label.c_str()));
        // A negative index is CB_ERR or CB_ERRSPACE: the size is left out, and no item data is
        // written for it.
        if (index < 0) continue;
        // 1920 x 1080 is stored as (1920 << 16) | 1080 = 125830200.
        SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), resolution_item_data(entry));
        if (wanted && entry.width == wanted_width && entry.height == wanted_height) selection = index;
    }
    if (selection >= 0) SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(selection), 0);
}

std::wstring selected_resolution(HWND combo) {
    // Zero is the data of "Native", so it also covers an empty selection and a failed query.
    std::uint32_t data = 0;
    const LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    if (index != CB_ERR) {
        const LRESULT item = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(index), 0);
        if (item != CB_ERR) data = static_cast<std::uint32_t>(item);
    }
    return resolution_setting_of(data);
}

void select_resolution(HWND combo, const std::wstring& setting) {
    const LRESULT count = SendMessageW(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT item = SendMessageW(combo, CB_GETITEMDATA, static_cast<WPARAM>(i), 0);
        if (item != CB_ERR && resolution_setting_of(static_cast<std::uint32_t>(item)) == setting) {
            SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            return;
        }
    }
}

void read_resolution_choice(HWND combo, launcher_config* config) {
    if (!combo || !config) return;
    config->system_resolution = selected_resolution(combo);
}
