// The status line's words for a launch's progress.
#include "ui/status_text.h"

#include <gtest/gtest.h>

TEST(StatusText, ProgressReadsAsThePlayerSeesIt) {
    // Gigabytes are 10^9 bytes, cut to one decimal and not rounded: 3456789012 reads 3.4 and
    // 99999999 reads 0.0. Extracting with a total of 0 counts files instead of bytes; patching
    // shows no numbers.
    const struct {
        launch_progress progress;
        const wchar_t* text;
    } cases[] = {
        {{launch_phase::converting_dialog, 12, 340}, L"Converting dialog audio: 12 of 340..."},
        {{launch_phase::converting_dialog, 1000, 12345}, L"Converting dialog audio: 1,000 of 12,345..."},
        {{launch_phase::extracting, 1234, 0}, L"Extracting game data: 1,234 files..."},
        {{launch_phase::extracting, 0, 0}, L"Extracting game data: 0 files..."},
        {{launch_phase::extracting, 350000000, 1200000000}, L"Extracting game data: 0.3 of 1.2 GB..."},
        {{launch_phase::copying_game_data, 1234567890, 3456789012}, L"Copying game data: 1.2 of 3.4 GB..."},
        {{launch_phase::copying_game_data, 99999999, 100000000}, L"Copying game data: 0.0 of 0.1 GB..."},
        {{launch_phase::patching_config, 1, 2}, L"Patching config..."},
    };
    for (const auto& c : cases) EXPECT_EQ(progress_text_of(c.progress), c.text);
    // The largest unsigned 64-bit value: 20 digits, so the first group has only two.
    EXPECT_EQ(grouped_number(18446744073709551615ull), L"18,446,744,073,709,551,615");
}

TEST(StatusText, ProgressIsPacedButTheFirstAlwaysShows) {
    progress_pacer pacer;
    EXPECT_TRUE(pacer.due(5));
    EXPECT_FALSE(pacer.due(5 + progress_interval_ms - 1));
    // Due again exactly one interval after the first showing, so the refused call 1 ms earlier
    // must not restart the wait.
    EXPECT_TRUE(pacer.due(5 + progress_interval_ms));
}
