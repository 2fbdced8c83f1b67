#pragma once
// Switching the desktop to the chosen resolution for the game and back.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/scope_guard.h"
#include "config/launcher_config.h"
#include "pipeline/display_search.h"

// The display calls, behind a seam: a test machine offers one mode only, so
// tests put a list of their own here. The program uses the primary display.
struct display_api {
    BOOL (*read_current)(DEVMODEW* mode);            // ENUM_CURRENT_SETTINGS
    BOOL (*read_mode)(DWORD index, DEVMODEW* mode);  // 0, 1, 2, ... until FALSE
    LONG (*change)(DEVMODEW* mode, DWORD flags);     // ChangeDisplaySettingsW
    // The displays by name, for a record that must name the display it
    // switched and be checked against it later. Null in a seam that only
    // switches: the record then names no display (the primary).
    BOOL (*read_device)(DWORD index, DISPLAY_DEVICEW* device);                  // EnumDisplayDevicesW
    BOOL (*read_current_of)(const wchar_t* device, DEVMODEW* mode);             // null device: the primary
    LONG (*change_device)(const wchar_t* device, DEVMODEW* mode, DWORD flags);  // ChangeDisplaySettingsExW
    // The display's gamma ramp (gamma_ramp_size values) through a DC of it;
    // null device: the primary. Null in a seam without them: no ramp is kept.
    BOOL (*read_gamma)(const wchar_t* device, WORD* ramp);         // GetDeviceGammaRamp
    BOOL (*write_gamma)(const wchar_t* device, const WORD* ramp);  // SetDeviceGammaRamp
};
// Null restores the system's calls.
void set_display_api(const display_api* api);
const display_api& current_display_api();

display_mode display_mode_of(const DEVMODEW& mode);
// Every mode the display lists, in its order.
std::vector<DEVMODEW> list_display_modes();

struct display_switch {
    bool display_switched = false;
    std::wstring device;  // the display switched; empty: the primary as the system names it
    DEVMODEW saved_display_mode{};
    std::vector<WORD> saved_gamma;  // its gamma ramp before the game; empty when it could not be read
    std::wstring record_path;  // the display record, on disk while the desktop runs switched
};

// True to go on (switched, already active, or nothing asked); false after
// logging why, with nothing switched. Before the switch the mode it replaces
// and the display's gamma ramp go to the display record at record_path.
bool switch_display_mode(const launcher_config& config, const std::wstring& record_path, display_switch* state);
// Puts the mode back on device (empty: the primary).
void restore_display_mode(const std::wstring& device, const DEVMODEW& saved_display_mode);
// Restores only when the run switched, the mode and then the gamma ramp on
// the display that was switched, then deletes the display record.
void restore_if_switched(const display_switch& state);

// At start-up, before anything can switch the display: a display record at
// record_path means the launcher died while the game had the desktop
// switched. When its display is still attached and still runs the mode the
// launch switched to (its rate within 1 Hz), the replaced mode and the
// kept gamma ramp are put back on that display, with a warning that says so; otherwise (undocked, or changed since by the player
// or the system) nothing is switched and one warning says why. The record
// is deleted either way, also a file that is not a record. True when a mode
// was put back.
bool restore_display_left_switched(const std::wstring& record_path);

// The one restore of a run, armed right after the switch: it runs when the
// run ends, or earlier where the run asks (once the game has ended).
using display_restore = scope_guard<std::function<void()>>;
inline display_restore restore_on_exit(const display_switch& state) {
    return display_restore([&state] { restore_if_switched(state); });
}
