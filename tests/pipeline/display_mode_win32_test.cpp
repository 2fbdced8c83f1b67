#include "pipeline/display_mode_win32.h"

#include <gtest/gtest.h>

#include "support/log_capture_win32.h"

namespace {

// A display that offers a given list of modes and records every change.
struct fake_display {
    DEVMODEW current{};
    bool current_readable = true;
    std::vector<DEVMODEW> modes;
    LONG change_result = DISP_CHANGE_SUCCESSFUL;
    std::vector<std::pair<DEVMODEW, DWORD>> changes;
};
fake_display* fake = nullptr;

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
    if (i >= fake->modes.size()) return FALSE;
    *m = fake->modes[i];
    return TRUE;
}
LONG fake_change(DEVMODEW* m, DWORD flags) {
    fake->changes.push_back({*m, flags});
    if (fake->change_result == DISP_CHANGE_SUCCESSFUL) fake->current = *m;
    return fake->change_result;
}
const display_api fake_api{fake_current, fake_mode, fake_change};

class DisplayMode : public ::testing::Test {
protected:
    void SetUp() override {
        display.current = mode(1920, 1080, 32, 60);
        display.modes = {mode(1920, 1080, 32, 60), mode(1280, 720, 32, 59), mode(1280, 720, 32, 60),
                         mode(1024, 768, 16, 60)};
        fake = &display;
        set_display_api(&fake_api);
    }
    void TearDown() override { set_display_api(nullptr); }
    bool run(const wchar_t* resolution) {
        launcher_config config;
        config.system_resolution = resolution;
        return switch_display_mode(config, &state);
    }
    fake_display display;
    display_switch state;
    log_capture log;
};

}  // namespace

TEST_F(DisplayMode, NativeEmptyAndMalformedLeaveTheDisplayAloneSilently) {
    for (const wchar_t* value : {L"native", L"NATIVE", L"", L"1280X720", L"1280 x 720", L"0x0", L"-1280x720"}) {
        EXPECT_TRUE(run(value)) << value;
        EXPECT_FALSE(state.display_switched);
    }
    EXPECT_TRUE(display.changes.empty());
    EXPECT_EQ(log.text(), "");
}

TEST_F(DisplayMode, SwitchPicksTheSameRefreshRateAndRestoresTheOldMode) {
    ASSERT_TRUE(run(L"1280x720@75"));
    EXPECT_TRUE(state.display_switched);
    ASSERT_EQ(display.changes.size(), 1u);
    EXPECT_EQ(display.changes[0].first.dmDisplayFrequency, 60u);
    EXPECT_EQ(display.changes[0].second, static_cast<DWORD>(CDS_FULLSCREEN));
    restore_if_switched(state);
    ASSERT_EQ(display.changes.size(), 2u);
    EXPECT_EQ(display.changes[1].first.dmPelsWidth, 1920u);
    EXPECT_EQ(display.changes[1].second, 0u);
    EXPECT_EQ(log.text(), "Changing system resolution: 1920x1080 -> 1280x720\r\nRestoring system resolution: 1920x1080\r\n");
}

TEST_F(DisplayMode, CurrentSizeIsAlreadyActiveAndNeverRestored) {
    ASSERT_TRUE(run(L"1920x1080"));
    EXPECT_FALSE(state.display_switched);
    restore_if_switched(state);
    EXPECT_TRUE(display.changes.empty());
    EXPECT_EQ(log.text(), "Selected system resolution already active.\r\n");
}

TEST_F(DisplayMode, FailuresEndTheRunWithNothingSwitched) {
    EXPECT_FALSE(run(L"1024x768"));  // offered only at 16 bits while the desktop runs at 32
    EXPECT_FALSE(run(L"640x480"));
    display.change_result = DISP_CHANGE_BADMODE;
    EXPECT_FALSE(run(L"1280x720"));
    EXPECT_FALSE(state.display_switched);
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
    display.change_result = DISP_CHANGE_FAILED;
    restore_if_switched(state);
    EXPECT_NE(log.text().find("WARNING: failed to restore system resolution (-1).\r\n"), std::string::npos);
}
