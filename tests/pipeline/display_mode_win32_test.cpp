/*
 * Runs the display switch, the restore after the game and the restore at the next start against a
 * fake display held in memory. The fixture points one global pointer at its own fake_display and
 * installs a table of functions that read, change and record that object, so a call from the
 * launcher's code ends up in the lists a test looks at. A test sets the display's answers, calls
 * run or restore_display_left_switched, then compares the recorded changes, the record file on
 * disk and the log. The table must be in place before either call, since both work on whatever
 * display it describes.
 */
#include "pipeline/display_mode_win32.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "pipeline/display_record.h"
#include "support/log_capture_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"

namespace {

// A display that offers a given list of modes and records every change.
struct fake_display {
    DEVMODEW current{};
    // When false, both ways of asking for the current mode fail, because fake_current_of ends in
    // fake_current.
    bool current_readable = true;
    std::vector<DEVMODEW> modes;
    // Returned for every change. Only DISP_CHANGE_SUCCESSFUL moves current to the new mode, so
    // after a refusal the display stays as it was.
    LONG change_result = DISP_CHANGE_SUCCESSFUL;
    // Mode and flags of each change in order of arrival, refused ones included; a test that
    // expects no change checks that this is empty.
    std::vector<std::pair<DEVMODEW, DWORD>> changes;
    std::wstring record_path;                 // the display record the switch writes
    std::vector<std::string> record_at_change;  // what it held when each change came
    // The one display attached, the primary, under its name.
    std::wstring device = L"\\\\.\\DISPLAY1";
    // When false, the device is still listed under its name but with no state flags, as Windows
    // lists an adapter that is not part of the desktop.
    bool attached = true;
    std::vector<std::wstring> changed_devices;  // the device of each change that named one
    // One flat value rather than a rising ramp, so a ramp that came back from somewhere else is
    // easy to tell apart.
    std::vector<WORD> gamma = std::vector<WORD>(gamma_ramp_size, 0x4000);  // the display's ramp now
    bool gamma_readable = true;
    DWORD gamma_read_error = ERROR_INVALID_PARAMETER;  // what a refused read leaves
    bool gamma_writable = true;
    std::vector<std::wstring> gamma_devices;  // the device of each ramp read or written
};
// The functions in the table are plain function pointers and carry no context, so they find their
// display here. It is set by SetUp and is valid only while that test's fixture lives.
fake_display* fake = nullptr;

// Fields that are not passed stay zero, dmFields and dmDisplayFlags among them, so a test that
// depends on one of those has to set it itself.
DEVMODEW mode(DWORD w, DWORD h, DWORD bits, DWORD hz) {
    DEVMODEW m{};
    m.dmSize = sizeof m;
    m.dmPelsWidth = w;
    m.dmPelsHeight = h;
    m.dmBitsPerPel = bits;
    m.dmDisplayFrequency = hz;
    return m;
}

BOOL fake_current(DEVMODEW* m) {
    if (!fake->current_readable) return FALSE;
    *m = fake->current;
    return TRUE;
}
BOOL fake_mode(DWORD i, DEVMODEW* m) {
    // Failing past the last entry is what ends an enumeration that counts i up from 0, as with
    // EnumDisplaySettingsW.
    if (i >= fake->modes.size()) return FALSE;
    *m = fake->modes[i];
    return TRUE;
}
LONG fake_change(DEVMODEW* m, DWORD flags) {
    fake->changes.push_back({*m, flags});
    // Read during the call, not after the test: what is stored here proves that the record was on
    // disk before the display changed. A record written after the change would be missing from
    // this list's entry.
    fake->record_at_change.push_back(read_bytes(fake->record_path));
    if (fake->change_result == DISP_CHANGE_SUCCESSFUL) fake->current = *m;
    return fake->change_result;
}
BOOL fake_device(DWORD i, DISPLAY_DEVICEW* d) {
    // One device in all, so an enumeration ends at index 1.
    if (i > 0) return FALSE;
    // DeviceName holds 32 characters. wcsncpy fills the rest of the 31 with zeros, so a name such
    // as \\.\DISPLAY1, 12 characters long, ends properly.
    wcsncpy(d->DeviceName, fake->device.c_str(), 31);
    d->StateFlags = fake->attached ? DISPLAY_DEVICE_ATTACHED_TO_DESKTOP | DISPLAY_DEVICE_PRIMARY_DEVICE : 0;
    return TRUE;
}
BOOL fake_current_of(const wchar_t* device, DEVMODEW* m) {
    // A null device means the primary display and is accepted under any name. A name other than
    // the fake's own fails, like a display that is not there.
    if (device && device != fake->device) return FALSE;
    return fake_current(m);
}
LONG fake_change_device(const wchar_t* device, DEVMODEW* m, DWORD flags) {
    // Notes the name first and then shares fake_change, so a change by name shows up in changes
    // and record_at_change as well. A change made without this function leaves no entry in
    // changed_devices.
    fake->changed_devices.push_back(device ? device : L"(primary)");
    return fake_change(m, flags);
}
BOOL fake_read_gamma(const wchar_t* device, WORD* ramp) {
    fake->gamma_devices.push_back(device ? device : L"(primary)");
    if (!fake->gamma_readable) {
        // Set just before the return so that the caller finds this reason. ERROR_SUCCESS is a
        // valid choice and stands for a read that fails without giving any reason.
        SetLastError(fake->gamma_read_error);
        return FALSE;
    }
    std::copy(fake->gamma.begin(), fake->gamma.end(), ramp);
    return TRUE;
}
BOOL fake_write_gamma(const wchar_t* device, const WORD* ramp) {
    // Reads and writes go into the same list, so its length counts both, and a refused write is
    // counted too.
    fake->gamma_devices.push_back(device ? device : L"(primary)");
    if (!fake->gamma_writable) {
        // ERROR_INVALID_PARAMETER is 87, the number the expected log lines carry.
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    fake->gamma.assign(ramp, ramp + gamma_ramp_size);
    return TRUE;
}
// Filled by position, so the order must follow the members of display_api.
const display_api fake_api{fake_current,       fake_mode,          fake_change,     fake_device,
                           fake_current_of,    fake_change_device, fake_read_gamma, fake_write_gamma};

// Gives each test a fresh folder, display, switch state and log. State set by one run call is
// still there for the next call in the same test.
class DisplayMode : public ::testing::Test {
protected:
    void SetUp() override {
        display.current = mode(1920, 1080, 32, 60);
        // The 59 Hz entry comes before the 60 Hz one on purpose of the checks below: taking the
        // first mode of the right size would give 59. 1024x768 exists only at 16 bits, so a 32-bit
        // desktop finds no match for it.
        display.modes = {mode(1920, 1080, 32, 60), mode(1280, 720, 32, 59), mode(1280, 720, 32, 60),
                         mode(1024, 768, 16, 60)};
        display.record_path = record_path;
        fake = &display;
        set_display_api(&fake_api);
    }
    // Takes the table out before the display it works on is destroyed with the fixture.
    void TearDown() override { set_display_api(nullptr); }
    // Only the resolution is set; everything else keeps the defaults of launcher_config. The
    // result tells whether the launch may go on, which is also true when there was nothing to
    // switch.
    bool run(const wchar_t* resolution) {
        launcher_config config;
        config.system_resolution = resolution;
        return switch_display_mode(config, record_path, &state);
    }
    // Must stay above record_path, which is built from it: members are initialised in the order of
    // their declaration.
    temp_dir folder;
    const std::wstring record_path = folder / L"display-restore.txt";
    fake_display display;
    display_switch state;
    log_capture log;
};

}  // namespace

TEST_F(DisplayMode, NativeEmptyAndMalformedLeaveTheDisplayAloneSilently) {
    // Besides native in either case, these are near misses of WIDTHxHEIGHT: a capital X, spaces,
    // zero sizes and a minus sign. They count as no request, not as an error, so the launch
    // continues.
    for (const wchar_t* value : {L"native", L"NATIVE", L"", L"1280X720", L"1280 x 720", L"0x0", L"-1280x720"}) {
        EXPECT_TRUE(run(value)) << value;
        EXPECT_FALSE(state.display_switched);
    }
    EXPECT_TRUE(display.changes.empty());
    EXPECT_EQ(log.text(), "");
}

TEST_F(DisplayMode, SwitchPicksTheSameRefreshRateAndRestoresTheOldMode) {
    // No mode is offered at 75 Hz. The switch still succeeds and takes the 60 Hz entry, which
    // matches the desktop's rate, over the 59 Hz entry listed before it.
    ASSERT_TRUE(run(L"1280x720@75"));
    EXPECT_TRUE(state.display_switched);
    ASSERT_EQ(display.changes.size(), 1u);
    EXPECT_EQ(display.changes[0].first.dmDisplayFrequency, 60u);
    // CDS_FULLSCREEN marks the change as temporary, so Windows does not store it as the user's
    // setting. The restore further down uses flags 0.
    EXPECT_EQ(display.changes[0].second, static_cast<DWORD>(CDS_FULLSCREEN));
    restore_if_switched(state);
    ASSERT_EQ(display.changes.size(), 2u);
    EXPECT_EQ(display.changes[1].first.dmPelsWidth, 1920u);
    EXPECT_EQ(display.changes[1].second, 0u);
    EXPECT_EQ(log.text(), "Changing system resolution: 1920x1080 -> 1280x720\r\nRestoring system resolution: 1920x1080\r\n"
                          "Restored the display's gamma ramp.\r\n");
}

TEST_F(DisplayMode, TheReplacedModeIsOnDiskWhileTheDesktopRunsSwitched) {
    // A value other than zero, so the comparison below shows that the flags of the old mode reach
    // the record.
    display.current.dmDisplayFlags = 2;
    ASSERT_TRUE(run(L"1280x720"));
    ASSERT_EQ(display.record_at_change.size(), 1u);
    display_record record;
    ASSERT_TRUE(parse_display_record(display.record_at_change[0], &record)) << display.record_at_change[0];
    // The old mode with its flags comes first, then the mode switched to. Mixing up the two halves
    // would make a later start put back the game's mode.
    display_record expected{L"\\\\.\\DISPLAY1", 1920, 1080, 32, 60, 2, 1280, 720, 32, 60, {}};
    expected.gamma.assign(gamma_ramp_size, 0x4000);
    EXPECT_EQ(record, expected);
    restore_if_switched(state);
    EXPECT_FALSE(file_exists(record_path));

    // A refused restore leaves nothing for the next start either; a refused
    // switch has nothing to put back.
    ASSERT_TRUE(run(L"1280x720"));
    // From here the display refuses, so current stays at 1280x720 although a restore was tried.
    display.change_result = DISP_CHANGE_FAILED;
    restore_if_switched(state);
    EXPECT_FALSE(file_exists(record_path));
    display.change_result = DISP_CHANGE_BADMODE;
    // Because the refused restore left the display at 1280x720, asking for 1920x1080 is a real
    // switch and not the already active case. It is refused in turn, and the record written for it
    // must be gone.
    EXPECT_FALSE(run(L"1920x1080"));
    EXPECT_FALSE(file_exists(record_path));
}

TEST_F(DisplayMode, ARecordThatCannotBeWrittenIsAWarningAndTheSwitchGoesOn) {
    ASSERT_TRUE(system_made(CreateDirectoryW(record_path.c_str(), nullptr),
                            "CreateDirectoryW"));  // a folder where the record goes
    ASSERT_TRUE(run(L"1280x720"));
    EXPECT_TRUE(state.display_switched);
    // Only the start is compared, since the system's own words for the failure follow it.
    EXPECT_EQ(log.text().rfind("WARNING: could not record the display mode to restore after a crash: ", 0), 0u)
        << log.text();
}

TEST_F(DisplayMode, AtStartUpARecordLeftBehindIsPutBackAndDeleted) {
    display.current = mode(1280, 720, 32, 60);  // as the dead launcher left it
    // Written straight to disk without a run before it, as a new process would find it: state
    // knows nothing of a switch, and the record is the only source.
    ASSERT_TRUE(write_bytes(record_path,
                            format_display_record({L"\\\\.\\DISPLAY1", 1920, 1080, 32, 60, 0, 1280, 720, 32, 60, {}})));
    EXPECT_TRUE(restore_display_left_switched(record_path));
    ASSERT_EQ(display.changes.size(), 1u);
    EXPECT_EQ(display.changed_devices, std::vector<std::wstring>{L"\\\\.\\DISPLAY1"});
    const auto& [back, flags] = display.changes[0];
    EXPECT_EQ(flags, 0u);
    EXPECT_EQ(display_mode_of(back).width, 1920u);
    EXPECT_EQ(display_mode_of(back).height, 1080u);
    EXPECT_EQ(display_mode_of(back).bits, 32u);
    EXPECT_EQ(display_mode_of(back).frequency, 60u);
    // ChangeDisplaySettings looks only at members named in dmFields. Without these bits the right
    // numbers would be passed and ignored.
    const DWORD wanted = DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL | DM_DISPLAYFREQUENCY;
    EXPECT_EQ(back.dmFields & wanted, wanted);
    EXPECT_FALSE(file_exists(record_path));
    EXPECT_EQ(log.text(),
              "WARNING: the launcher ended while the game had the display switched; putting back 1920x1080.\r\n"
              "Restoring system resolution: 1920x1080\r\n");

    // Nothing left: the next start does nothing.
    EXPECT_FALSE(restore_display_left_switched(record_path));
    EXPECT_EQ(display.changes.size(), 1u);
}

// After an undock, a mode the player chose, or a display the system set
// back itself, putting the old mode back would force it on a desktop that
// no longer runs switched.
TEST_F(DisplayMode, AtStartUpARecordThatNoLongerDescribesTheDesktopIsDeletedAndNothingSwitched) {
    const std::string path(record_path.begin(), record_path.end());
    struct row {
        const wchar_t* device;     // in the record, switched to 1280x720 at 60 Hz
        bool attached;
        DEVMODEW current;
        std::string why;
    };
    // The rows in turn: the display is listed but not attached; the record names another display
    // than the one present; the size differs; the size matches but 75 Hz is too far from the
    // recorded 60.
    const row rows[] = {
        {L"\\\\.\\DISPLAY1", false, mode(1280, 720, 32, 60), "is for \\\\.\\DISPLAY1, which is no longer attached"},
        {L"\\\\.\\DISPLAY2", true, mode(1280, 720, 32, 60), "is for \\\\.\\DISPLAY2, which is no longer attached"},
        {L"\\\\.\\DISPLAY1", true, mode(1920, 1080, 32, 60),
         "is for \\\\.\\DISPLAY1 at 1280x720 60 Hz, which it no longer runs (now 1920x1080 60 Hz)"},
        {L"\\\\.\\DISPLAY1", true, mode(1280, 720, 32, 75),
         "is for \\\\.\\DISPLAY1 at 1280x720 60 Hz, which it no longer runs (now 1280x720 75 Hz)"},
    };
    for (const row& r : rows) {
        display.attached = r.attached;
        display.current = r.current;
        ASSERT_TRUE(write_bytes(record_path, format_display_record({r.device, 1920, 1080, 32, 60, 0, 1280, 720, 32, 60, {}})));
        // The log keeps growing over the rows, so each row compares only what was added after this
        // point.
        const std::size_t before = log.text().size();
        EXPECT_FALSE(restore_display_left_switched(record_path)) << r.why;
        EXPECT_FALSE(file_exists(record_path)) << r.why;
        EXPECT_EQ(log.text().substr(before),
                  "WARNING: the display record " + path + " " + r.why + "; deleted it and switched nothing.\r\n");
    }
    // Checked once after the loop, as changes is not cleared between rows: one switch in any row
    // would show here.
    EXPECT_TRUE(display.changes.empty());
}

TEST_F(DisplayMode, AtStartUpADamagedRecordIsDeletedAndNothingSwitched) {
    // A header with most keys missing, a file without content, and keys without the header line. A
    // record is used whole or not at all.
    for (const char* text : {"qor display restore 1\nwidth=1920\n", "", "width=1920\nheight=1080\n"}) {
        ASSERT_TRUE(write_bytes(record_path, text));
        const std::size_t before = log.text().size();
        EXPECT_FALSE(restore_display_left_switched(record_path)) << text;
        EXPECT_FALSE(file_exists(record_path)) << text;
        EXPECT_EQ(log.text().substr(before), "WARNING: the display record " + std::string(record_path.begin(),
                  record_path.end()) + " is not valid; deleted it and switched nothing.\r\n");
    }
    EXPECT_TRUE(display.changes.empty());
}

TEST_F(DisplayMode, CurrentSizeIsAlreadyActiveAndNeverRestored) {
    ASSERT_TRUE(run(L"1920x1080"));
    EXPECT_FALSE(state.display_switched);
    // Called as after a normal game: with display_switched false it must do nothing, or the
    // desktop would flicker for no reason.
    restore_if_switched(state);
    EXPECT_TRUE(display.changes.empty());
    EXPECT_EQ(log.text(), "Selected system resolution already active.\r\n");
}

TEST_F(DisplayMode, FailuresEndTheRunWithNothingSwitched) {
    EXPECT_FALSE(run(L"1024x768"));  // offered only at 16 bits while the desktop runs at 32
    EXPECT_FALSE(run(L"640x480"));
    // From here the mode is found but the display refuses it. The log therefore shows the Changing
    // line first and then the error, with DISP_CHANGE_BADMODE as -2.
    display.change_result = DISP_CHANGE_BADMODE;
    EXPECT_FALSE(run(L"1280x720"));
    EXPECT_FALSE(state.display_switched);
    // Without the current mode there is nothing to restore later and no depth or rate to match, so
    // the run ends before a Changing line is written.
    display.current_readable = false;
    EXPECT_FALSE(run(L"1280x720"));
    EXPECT_EQ(log.text(),
              "ERROR: selected system resolution is not available: 1024x768\r\n"
              "ERROR: selected system resolution is not available: 640x480\r\n"
              "Changing system resolution: 1920x1080 -> 1280x720\r\n"
              "ERROR: ChangeDisplaySettingsW failed (-2).\r\n"
              "ERROR: failed to read current display mode.\r\n");
}

TEST_F(DisplayMode, RefusedRestoreIsAWarning) {
    ASSERT_TRUE(run(L"1280x720"));
    // Set after the switch has succeeded, so only the restore is refused. DISP_CHANGE_FAILED is
    // the -1 in the warning.
    display.change_result = DISP_CHANGE_FAILED;
    restore_if_switched(state);
    EXPECT_NE(log.text().find("WARNING: failed to restore system resolution (-1).\r\n"), std::string::npos);
}

// The game may leave the display darker (its own brightness) or switched;
// the launcher puts back the mode and the ramp of the display it switched,
// after the game and at the next start after a launcher that died.
TEST_F(DisplayMode, TheGammaRampAndTheModeGoBackOnTheSwitchedDisplay) {
    display.device = L"\\\\.\\DISPLAY2";  // the primary is not always the first name
    const std::vector<WORD> desktop(gamma_ramp_size, 0x4000);
    const std::vector<WORD> game(gamma_ramp_size, 0x1000);
    struct row {
        const char* name;
        bool readable, writable;
        DWORD read_error;
        const char* unreadable_line;  // the one line of a ramp that cannot be read; empty: none
        const char* gamma_line;       // after the restore line; empty: none
        bool gamma_back;
    };
    // The columns readable and writable act at different times: the ramp is read around the switch
    // and written after the game. An unreadable ramp is never put back, even where writing would
    // work, because there is no saved copy.
    const row rows[] = {
        {"kept and put back", true, true, 0, "", "Restored the display's gamma ramp.\r\n", true},
        // Wine on an X server without the ramp (Xvfb): one line, nothing else.
        {"not readable, no reason", false, true, ERROR_SUCCESS,
         "The display's gamma ramp could not be read; it is not put back after the game.\r\n", "", false},
        {"not readable", false, true, ERROR_INVALID_PARAMETER,
         "The display's gamma ramp could not be read; it is not put back after the game (GetLastError=87) ", "",
         false},
        {"refused at the end", true, false, 0, "",
         "WARNING: failed to restore the display's gamma ramp (GetLastError=87)", false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // The display outlives a row, so everything the last row changed is set back here. changes
        // is left to grow, which is why the row checks use changed_devices and record_at_change.
        display.current = mode(1920, 1080, 32, 60);
        display.gamma = desktop;
        display.gamma_readable = r.readable;
        display.gamma_read_error = r.read_error;
        display.gamma_writable = r.writable;
        display.changed_devices.clear();
        display.gamma_devices.clear();
        display.record_at_change.clear();
        const std::size_t before = log.text().size();
        ASSERT_TRUE(run(L"1280x720"));
        display_record record;
        ASSERT_EQ(display.record_at_change.size(), 1u);
        ASSERT_TRUE(parse_display_record(display.record_at_change[0], &record));
        EXPECT_EQ(record.device, L"\\\\.\\DISPLAY2");
        // An unreadable ramp is recorded as an empty one. The switch itself still goes on and the
        // mode is still restored.
        EXPECT_EQ(record.gamma, r.readable ? std::vector<std::uint16_t>(desktop.begin(), desktop.end())
                                           : std::vector<std::uint16_t>{});
        display.gamma = game;  // what the game set
        restore_if_switched(state);
        // Two changes happen in a row, the switch and the restore, but one entry is expected:
        // fake_change notes no device, only fake_change_device does.
        EXPECT_EQ(display.changed_devices, std::vector<std::wstring>{L"\\\\.\\DISPLAY2"});
        EXPECT_EQ(display.current.dmPelsWidth, 1920u);
        EXPECT_EQ(display.gamma == desktop, r.gamma_back);
        const std::string lines = log.text().substr(before);
        const std::string restored = "Restoring system resolution: 1920x1080\r\n";
        // rfind with position 0 finds a match only at the very start, so this tests for a prefix.
        // An empty expectation matches anything, and the count below covers those rows.
        EXPECT_EQ(lines.rfind(r.unreadable_line, 0), 0u) << lines;  // before the switch's own line
        const std::size_t unreadable = lines.find("could not be read");
        EXPECT_TRUE(unreadable == std::string::npos || lines.find("could not be read", unreadable + 1) == std::string::npos)
            << lines;
        ASSERT_NE(lines.find(restored), std::string::npos) << lines;
        // Looks at the text straight after the restore line, so the ramp's line must follow the
        // mode's line with nothing in between.
        EXPECT_EQ(lines.substr(lines.find(restored) + restored.size()).rfind(r.gamma_line, 0), 0u) << lines;
        if (!r.readable) {
            EXPECT_EQ(display.gamma_devices.size(), 1u);  // read once, never written
        }
        // A null device would have been noted as (primary) and fail here, so each read and write
        // has to name the switched display.
        for (const std::wstring& device : display.gamma_devices) EXPECT_EQ(device, L"\\\\.\\DISPLAY2");
        EXPECT_FALSE(file_exists(record_path));
    }

    // The next start after a launcher that died: the display runs the
    // switched mode at 59 Hz where 60 was asked, which counts as switched.
    display.current = mode(1280, 720, 32, 59);
    display.gamma = game;
    // The last row left writing refused; without this the ramp could not go back.
    display.gamma_writable = true;
    display.changed_devices.clear();
    // The record asks for 60 Hz while the display runs at 59. One hertz apart still counts as
    // switched, so the restore goes ahead.
    display_record left{L"\\\\.\\DISPLAY2", 1920, 1080, 32, 60, 0, 1280, 720, 32, 60, {}};
    left.gamma.assign(desktop.begin(), desktop.end());
    ASSERT_TRUE(write_bytes(record_path, format_display_record(left)));
    const std::size_t before = log.text().size();
    EXPECT_TRUE(restore_display_left_switched(record_path));
    EXPECT_EQ(display.changed_devices, std::vector<std::wstring>{L"\\\\.\\DISPLAY2"});
    EXPECT_EQ(display.current.dmPelsWidth, 1920u);
    EXPECT_EQ(display.gamma, desktop);
    EXPECT_EQ(log.text().substr(before),
              "WARNING: the launcher ended while the game had the display switched; putting back 1920x1080.\r\n"
              "Restoring system resolution: 1920x1080\r\nRestored the display's gamma ramp.\r\n");
    EXPECT_FALSE(file_exists(record_path));
}
