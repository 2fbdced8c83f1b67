#include "pipeline/display_mode_win32.h"

#include <string>

#include "common/text.h"
#include "logging/log_sink.h"
#include "pipeline/display_record_win32.h"

namespace {

BOOL system_read_current(DEVMODEW* mode) { return EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, mode); }
BOOL system_read_mode(DWORD index, DEVMODEW* mode) { return EnumDisplaySettingsW(nullptr, index, mode); }
LONG system_change(DEVMODEW* mode, DWORD flags) { return ChangeDisplaySettingsW(mode, flags); }

const display_api system_api{system_read_current, system_read_mode, system_change};
const display_api* active_api = &system_api;

DEVMODEW blank_mode() {
    DEVMODEW mode{};
    mode.dmSize = sizeof(DEVMODEW);
    return mode;
}

std::wstring cut256(const std::wstring& text) { return cut_text(text, 256); }

}  // namespace

void set_display_api(const display_api* api) { active_api = api ? api : &system_api; }
const display_api& current_display_api() { return *active_api; }

display_mode display_mode_of(const DEVMODEW& m) {
    return display_mode{m.dmPelsWidth, m.dmPelsHeight, m.dmBitsPerPel, m.dmDisplayFrequency};
}

std::vector<DEVMODEW> list_display_modes() {
    std::vector<DEVMODEW> modes;
    for (DWORD i = 0;; ++i) {
        DEVMODEW mode = blank_mode();
        if (!active_api->read_mode(i, &mode)) break;
        modes.push_back(mode);
    }
    return modes;
}

bool switch_display_mode(const launcher_config& config, const std::wstring& record_path, display_switch* state) {
    *state = display_switch{};
    state->record_path = record_path;
    std::int32_t width = 0;
    std::int32_t height = 0;
    if (!parse_system_resolution(config.system_resolution, &width, &height)) return true;

    DEVMODEW current = blank_mode();
    if (!active_api->read_current(&current)) {
        log_line(L"ERROR: failed to read current display mode.");
        return false;
    }
    state->saved_display_mode = current;
    if (static_cast<std::int64_t>(current.dmPelsWidth) == width &&
        static_cast<std::int64_t>(current.dmPelsHeight) == height) {
        log_line(L"Selected system resolution already active.");
        return true;
    }

    DEVMODEW reference = blank_mode();
    const bool reference_read = active_api->read_current(&reference) != FALSE;
    const display_mode reference_mode = display_mode_of(reference);
    const std::vector<DEVMODEW> modes = list_display_modes();
    std::vector<display_mode> plain;
    plain.reserve(modes.size());
    for (const DEVMODEW& m : modes) plain.push_back(display_mode_of(m));
    const int target = find_display_mode(plain, width, height, reference_read ? &reference_mode : nullptr);
    if (target < 0) {
        log_line(cut256(L"ERROR: selected system resolution is not available: " + std::to_wstring(width) + L"x" +
                        std::to_wstring(height)));
        return false;
    }

    // On disk before the switch: should the launcher die while the game runs,
    // its next start puts this mode back.
    std::wstring failed_step;
    if (!write_display_record(record_path, current, &failed_step)) {
        log_last_error(L"WARNING: could not record the display mode to restore after a crash: " + failed_step);
    }
    log_line(cut256(L"Changing system resolution: " + std::to_wstring(current.dmPelsWidth) + L"x" +
                    std::to_wstring(current.dmPelsHeight) + L" -> " + std::to_wstring(width) + L"x" +
                    std::to_wstring(height)));
    DEVMODEW chosen = modes[static_cast<std::size_t>(target)];
    const LONG result = active_api->change(&chosen, CDS_FULLSCREEN);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        log_line(cut256(L"ERROR: ChangeDisplaySettingsW failed (" + std::to_wstring(result) + L")."));
        remove_display_record(record_path);
        return false;
    }
    state->display_switched = true;
    return true;
}

void restore_display_mode(const DEVMODEW& saved_display_mode) {
    log_line(cut256(L"Restoring system resolution: " + std::to_wstring(saved_display_mode.dmPelsWidth) + L"x" +
                    std::to_wstring(saved_display_mode.dmPelsHeight)));
    DEVMODEW mode = saved_display_mode;
    const LONG result = active_api->change(&mode, 0);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        log_line(cut256(L"WARNING: failed to restore system resolution (" + std::to_wstring(result) + L")."));
    }
}

void restore_if_switched(const display_switch& state) {
    if (!state.display_switched) return;
    restore_display_mode(state.saved_display_mode);
    // Also after a refused restore: the next start would only be refused again.
    remove_display_record(state.record_path);
}

bool restore_display_left_switched(const std::wstring& record_path) {
    display_record record;
    switch (read_display_record(record_path, &record)) {
        case display_record_found::none: return false;
        case display_record_found::unreadable:
            log_last_error(L"WARNING: could not read the display record " + record_path);
            return false;
        case display_record_found::damaged:
            log_line(L"WARNING: the display record " + record_path +
                     L" is not valid; deleted it and switched nothing.");
            remove_display_record(record_path);
            return false;
        case display_record_found::whole: break;
    }
    log_line(cut256(L"WARNING: the launcher ended while the game had the display switched; putting back " +
                    std::to_wstring(record.width) + L"x" + std::to_wstring(record.height) + L"."));
    restore_display_mode(display_mode_from_record(record));
    remove_display_record(record_path);
    return true;
}
