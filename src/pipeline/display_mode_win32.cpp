/*
 * Switches the display to the configured size for the game and puts the former mode and gamma ramp
 * back afterwards, or at the next start when the launcher died in between. switch_display_mode
 * saves the old state in a display_switch and tries to record it on disk before it changes the
 * mode. restore_if_switched undoes the switch from that state, restore_display_left_switched from
 * the record, provided the desktop still matches it. Display calls go through the table behind
 * active_api, which set_display_api can replace.
 */
#include "pipeline/display_mode_win32.h"

#include <cwchar>
#include <iterator>
#include <string>
#include <vector>

#include "common/text.h"
#include "logging/log_sink.h"
#include "pipeline/display_record_win32.h"

namespace {

BOOL system_read_current(DEVMODEW* mode) { return EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, mode); }
BOOL system_read_mode(DWORD index, DEVMODEW* mode) { return EnumDisplaySettingsW(nullptr, index, mode); }
LONG system_change(DEVMODEW* mode, DWORD flags) { return ChangeDisplaySettingsW(mode, flags); }
BOOL system_read_device(DWORD index, DISPLAY_DEVICEW* device) {
    device->cb = sizeof *device;
    return EnumDisplayDevicesW(nullptr, index, device, 0);
}
BOOL system_read_current_of(const wchar_t* device, DEVMODEW* mode) {
    return EnumDisplaySettingsW(device, ENUM_CURRENT_SETTINGS, mode);
}
LONG system_change_device(const wchar_t* device, DEVMODEW* mode, DWORD flags) {
    return ChangeDisplaySettingsExW(device, mode, nullptr, flags, nullptr);
}

// A DC of the display by name; the primary's when there is no name.
// call gets it; its error outlasts the DC's end.
template <typename Call>
BOOL on_display_dc(const wchar_t* device, Call call) {
    HDC dc = CreateDCW(L"DISPLAY", device, nullptr, nullptr);
    if (!dc) return FALSE;
    const BOOL done = call(dc);
    const DWORD error = GetLastError();
    DeleteDC(dc);
    SetLastError(error);
    return done;
}
BOOL system_read_gamma(const wchar_t* device, WORD* ramp) {
    return on_display_dc(device, [ramp](HDC dc) { return GetDeviceGammaRamp(dc, ramp); });
}
BOOL system_write_gamma(const wchar_t* device, const WORD* ramp) {
    return on_display_dc(device, [ramp](HDC dc) { return SetDeviceGammaRamp(dc, const_cast<WORD*>(ramp)); });
}

const display_api system_api{system_read_current, system_read_mode,       system_change,
                             system_read_device,  system_read_current_of, system_change_device,
                             system_read_gamma,   system_write_gamma};
// Not null at any time: set_display_api turns null into the system table, so callers test single
// entries of the table but not the pointer.
const display_api* active_api = &system_api;

// The system reads dmSize to learn which version of the structure it may fill, so a DEVMODEW has
// to start out here before it is passed to a read call.
DEVMODEW blank_mode() {
    DEVMODEW mode{};
    mode.dmSize = sizeof(DEVMODEW);
    return mode;
}

std::wstring cut256(const std::wstring& text) { return cut_text(text, 256); }

// The first display attached to the desktop whose flags have all of wanted
// and, when name is given, that name; its name, empty when there is none.
std::wstring find_display(DWORD wanted, const std::wstring* name) {
    // A table without this call leaves the name empty, which device_or_primary later turns into
    // the primary display.
    if (!active_api->read_device) return {};
    for (DWORD i = 0;; ++i) {
        DISPLAY_DEVICEW device{};
        device.cb = sizeof device;
        // A refused index is the end of the list, and the way out when no display matched.
        if (!active_api->read_device(i, &device)) return {};
        // The length is bounded by the array, so a name that fills it without a terminator is not
        // read past its end.
        const std::wstring found(device.DeviceName, wcsnlen(device.DeviceName, std::size(device.DeviceName)));
        // All wanted bits have to be set: a display that is attached but not primary fails a
        // search for both flags.
        if ((device.StateFlags & wanted) == wanted && (!name || str_equal_nocase(found, *name))) return found;
    }
}

std::wstring primary_display() {
    return find_display(DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE, nullptr);
}

// Windows takes a null name as the default display. The pointer borrows from device, so that
// string has to outlive the call it is passed to.
const wchar_t* device_or_primary(const std::wstring& device) { return device.empty() ? nullptr : device.c_str(); }

// The display's gamma ramp before the game, to put back whatever the game
// leaves; empty, with one line, when the system will not give it (Wine
// gives none on most X servers).
std::vector<WORD> read_gamma_of(const std::wstring& device) {
    if (!active_api->read_gamma) return {};
    std::vector<WORD> ramp(gamma_ramp_size);
    // Cleared first, so that a leftover error from an earlier call is not logged as the reason for
    // this refusal.
    SetLastError(ERROR_SUCCESS);
    if (active_api->read_gamma(device_or_primary(device), ramp.data())) return ramp;
    const std::wstring line = L"The display's gamma ramp could not be read; it is not put back after the game";
    // Wine refuses without a reason.
    if (GetLastError() == ERROR_SUCCESS) {
        log_line(line + L".");
    } else {
        log_last_error(line);
    }
    return {};
}

std::wstring size_text(std::uint32_t width, std::uint32_t height) {
    return std::to_wstring(width) + L"x" + std::to_wstring(height);
}

// Why the record no longer describes the desktop; empty when it does.
std::wstring record_out_of_date(const display_record& record) {
    const std::wstring name = record.device.empty() ? L"the primary display" : record.device;
    // An empty name stands for the primary display and skips this check; only a named display can
    // have been unplugged since the record was written.
    if (!record.device.empty() && find_display(DISPLAY_DEVICE_ATTACHED_TO_DESKTOP, &record.device).empty()) {
        return L"is for " + name + L", which is no longer attached";
    }
    DEVMODEW now = blank_mode();
    if (!active_api->read_current_of(device_or_primary(record.device), &now)) {
        return L"is for " + name + L", whose mode could not be read";
    }
    // The saved mode may go back only while the display still runs the mode the launcher switched
    // it to. When something else has changed the mode since, restoring would undo that change.
    if (runs_switched_mode(record, now.dmPelsWidth, now.dmPelsHeight, now.dmBitsPerPel, now.dmDisplayFrequency)) {
        return {};
    }
    return L"is for " + name + L" at " + size_text(record.switched_width, record.switched_height) + L" " +
           std::to_wstring(record.switched_frequency) + L" Hz, which it no longer runs (now " +
           size_text(now.dmPelsWidth, now.dmPelsHeight) + L" " + std::to_wstring(now.dmDisplayFrequency) + L" Hz)";
}

}  // namespace

// Keeps the pointer and copies nothing, so the table has to live as long as it is in use. Null
// brings back the system's own calls.
void set_display_api(const display_api* api) { active_api = api ? api : &system_api; }
const display_api& current_display_api() { return *active_api; }

display_mode display_mode_of(const DEVMODEW& m) {
    return display_mode{m.dmPelsWidth, m.dmPelsHeight, m.dmBitsPerPel, m.dmDisplayFrequency};
}

// Keeps the order in which the system numbers the modes, starting at 0 and ending at the first
// refused index. switch_display_mode relies on that order to get from a chosen index back to the
// full DEVMODEW.
std::vector<DEVMODEW> list_display_modes() {
    std::vector<DEVMODEW> modes;
    for (DWORD i = 0;; ++i) {
        DEVMODEW mode = blank_mode();
        if (!active_api->read_mode(i, &mode)) break;
        modes.push_back(mode);
    }
    return modes;
}

// True means the game may start, not that the mode changed: only state->display_switched tells
// that. False comes after a logged error, with the display left as it was.
bool switch_display_mode(const launcher_config& config, const std::wstring& record_path, display_switch* state) {
    *state = display_switch{};
    state->record_path = record_path;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // A setting that does not parse as a size asks for no switch and counts as success.
    if (!parse_system_resolution(config.system_resolution, &width, &height)) return true;

    DEVMODEW current = blank_mode();
    if (!active_api->read_current(&current)) {
        log_line(L"ERROR: failed to read current display mode.");
        return false;
    }
    state->saved_display_mode = current;
    // Both sides are widened to 64 bits, so the unsigned size from the system and the signed one
    // from the settings compare by value. Only the size counts: a desktop at 1920x1080 is left
    // alone for a setting of 1920x1080 whatever its refresh rate or colour depth.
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
    // plain gets one entry for each entry of modes, in the same order, so the index
    // find_display_mode returns is valid for both.
    for (const DEVMODEW& m : modes) plain.push_back(display_mode_of(m));
    // When the current mode could not be read, null is passed instead of the blank structure,
    // whose zeros would pass for a real mode.
    const int target = find_display_mode(plain, width, height, reference_read ? &reference_mode : nullptr);
    if (target < 0) {
        log_line(cut256(L"ERROR: selected system resolution is not available: " + std::to_wstring(width) + L"x" +
                        std::to_wstring(height)));
        return false;
    }

    // On disk before the switch: should the launcher die while the game runs,
    // its next start puts this mode back.
    DEVMODEW chosen = modes[static_cast<std::size_t>(target)];
    state->device = primary_display();
    state->saved_gamma = read_gamma_of(state->device);
    // The record needs both modes: current is what a later start puts back, chosen is how it
    // recognises that the display is still switched.
    display_record record = display_record_of(state->device, current, chosen);
    record.gamma.assign(state->saved_gamma.begin(), state->saved_gamma.end());
    std::wstring failed_step;
    // A failed write costs only the recovery after a crash. The switch goes ahead, because the
    // normal restore works from state in memory.
    if (!write_display_record(record_path, record, &failed_step)) {
        log_last_error(L"WARNING: could not record the display mode to restore after a crash: " + failed_step);
    }
    log_line(cut256(L"Changing system resolution: " + std::to_wstring(current.dmPelsWidth) + L"x" +
                    std::to_wstring(current.dmPelsHeight) + L" -> " + std::to_wstring(width) + L"x" +
                    std::to_wstring(height)));
    // CDS_FULLSCREEN marks the change as temporary, so it is not stored as the user's own display
    // setting.
    const LONG result = active_api->change(&chosen, CDS_FULLSCREEN);
    if (result != DISP_CHANGE_SUCCESSFUL) {
        log_line(cut256(L"ERROR: ChangeDisplaySettingsW failed (" + std::to_wstring(result) + L")."));
        // Nothing was switched, so a record left behind would describe a change that never took
        // place.
        remove_display_record(record_path);
        return false;
    }
    // Set only after the system accepted the change; without it restore_if_switched does nothing.
    state->display_switched = true;
    return true;
}

namespace {

void log_restore_result(LONG result) {
    if (result != DISP_CHANGE_SUCCESSFUL) {
        log_line(cut256(L"WARNING: failed to restore system resolution (" + std::to_wstring(result) + L")."));
    }
}

void log_restoring(const DEVMODEW& mode) {
    log_line(cut256(L"Restoring system resolution: " + size_text(mode.dmPelsWidth, mode.dmPelsHeight)));
}

// A seam without the named calls changes the primary.
LONG change_mode_of(const std::wstring& device, DEVMODEW* mode) {
    if (!active_api->change_device) return active_api->change(mode, 0);
    return active_api->change_device(device_or_primary(device), mode, 0);
}

void restore_gamma(const std::wstring& device, const std::vector<WORD>& ramp) {
    // An empty ramp means that none could be read before the game, so there is nothing to put
    // back.
    if (ramp.size() != gamma_ramp_size || !active_api->write_gamma) return;
    if (active_api->write_gamma(device_or_primary(device), ramp.data())) {
        log_line(L"Restored the display's gamma ramp.");
    } else {
        log_last_error(L"WARNING: failed to restore the display's gamma ramp");
    }
}

}  // namespace

void restore_display_mode(const std::wstring& device, const DEVMODEW& saved_display_mode) {
    log_restoring(saved_display_mode);
    // The display calls take a pointer to a mode that is not const, so they get a copy and the
    // caller's saved mode stays untouched.
    DEVMODEW mode = saved_display_mode;
    log_restore_result(change_mode_of(device, &mode));
}

void restore_if_switched(const display_switch& state) {
    if (!state.display_switched) return;
    restore_display_mode(state.device, state.saved_display_mode);
    restore_gamma(state.device, state.saved_gamma);
    // Also after a refused restore: the next start would only be refused again.
    remove_display_record(state.record_path);
}

// True when a valid record led to an attempt to restore, even one the system refused. False when
// there was no usable record and the display was not touched.
bool restore_display_left_switched(const std::wstring& record_path) {
    display_record record;
    // An unreadable record stays on disk, so a later start can try it again, while a damaged one
    // is deleted at once.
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
    // Has to come before the first change to the display, since it compares the record with the
    // mode running now.
    const std::wstring out_of_date = record_out_of_date(record);
    if (!out_of_date.empty()) {
        log_line(L"WARNING: the display record " + record_path + L" " + out_of_date +
                 L"; deleted it and switched nothing.");
        remove_display_record(record_path);
        return false;
    }
    log_line(cut256(L"WARNING: the launcher ended while the game had the display switched; putting back " +
                    size_text(record.width, record.height) + L"."));
    DEVMODEW mode = display_mode_from_record(record);
    log_restoring(mode);
    log_restore_result(change_mode_of(record.device, &mode));
    // A record written without a ramp gives an empty vector here, and restore_gamma then leaves
    // the display's ramp alone.
    restore_gamma(record.device, std::vector<WORD>(record.gamma.begin(), record.gamma.end()));
    // Deleted whatever the results above were, so one leftover switch is handled once and not
    // again at each start.
    remove_display_record(record_path);
    return true;
}
